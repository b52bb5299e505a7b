/*
 * Turns the platform's device information into a kind, a screen ratio and a readable summary, and
 * converts colour texts to numbers. The device information is fetched anew on each call, with
 * nothing cached here. kindOf works on its arguments alone, and getDevice feeds it the real
 * values.
 */
#include "app/utils/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/model/Model.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"

std::string Device::kindOf(const std::string& manufacturer, const std::string& os) {
    // The match is case-sensitive and may lie anywhere in the manufacturer text; the first test
    // that succeeds decides.
    auto has = [&manufacturer](const char* part) { return manufacturer.find(part) != std::string::npos; };
    if (has("Android")) return "Android";
    if (has("iOS")) {
        std::string lower = os;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The manufacturer text only tells iOS, so the system text, lowercased first, separates
        // the two. Whatever lacks "ipad" counts as an iPhone.
        return lower.find("ipad") != std::string::npos ? "iPad" : "iPhone";
    }
    if (has("BlackBerry")) return "BlackBerry";
    if (has("Windows")) return "Windows";
    if (has("Mac")) return "Mac";
    return "";
}

std::string Device::getDevice() {
    const rt::DeviceInfo info = rt::Runtime::get().application().deviceInfo();
    return kindOf(info.manufacturer, info.os);
}

bool Device::isMobile() {
    const std::string kind = getDevice();
    return kind == "Android" || kind == "iPad" || kind == "iPhone";
}

double Device::ResolutionRatio() {
    const rt::DeviceInfo info = rt::Runtime::get().application().deviceInfo();
    // Without the casts whole-number division would drop the fraction: 1280 / 720 would give 1,
    // not 1.77.
    return static_cast<double>(info.screenHeight) / static_cast<double>(info.screenWidth);
}

std::string Device::Resolutions() {
    const rt::DeviceInfo info = rt::Runtime::get().application().deviceInfo();
    return std::to_string(info.screenWidth) + "x" + std::to_string(info.screenHeight) +
           " DPI=" + std::to_string(info.dpi) + " Ratio=" + Model::numberText(ResolutionRatio());
}

std::uint32_t Device::getColor(const std::string& text) {
    std::string number = text;
    if (const std::size_t hash = number.find('#'); hash != std::string::npos) number.replace(hash, 1, "0x");
    const double value = Model::number(number);
    // NaN and infinity have no whole-number value to convert, so they end here as 0.
    if (!std::isfinite(value)) return 0;
    // Wraps like any 32-bit conversion of a whole number.
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    // fmod keeps the sign, so -1 is still -1 here and becomes 4294967295. Adding first matters, as
    // converting a negative double to an unsigned type is undefined.
    return static_cast<std::uint32_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped);
}
