#include "runtime/app/Application.h"

#include <algorithm>
#include <cctype>

#include "BuildInfo.h"
#include "runtime/app/Runtime.h"
#include "runtime/core/Printable.h"
#include "runtime/display/Stage.h"

namespace rt {

namespace {

// Only web addresses leave the app: "http://" or "https://" (any letter case) with something after.
bool isWebAddress(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    std::string rest = url.substr(colon + 1);
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
}

}  // namespace

void Application::setIdleMode(IdleMode mode) {
    platform_.setIdleMode(mode);
}

void Application::exit() {
    platform_.exit();
}

void Application::navigateToURL(const std::string& url, const std::string& /*target*/) {
    // Controls and line separators could forge a second line or hide part of an address.
    if (isWebAddress(url) && !hasControls(url)) {
        platform_.openURL(url);
    } else {
        platform_.urlRefused(url);
    }
}

std::string Application::versionNumber() const {
    return build::versionNumber;
}

bool Application::keyDown(const std::string& key) {
    Event e(Event::KEY_DOWN, false, true);
    e.key = key;
    dispatchEvent(e);
    bool allowed = !e.isDefaultPrevented();
    if (Runtime::exists()) allowed = Runtime::get().stage().keyDown(key) && allowed;
    // The back key's default is to leave the app.
    if (key == Event::KEY_BACK && allowed) exit();
    return allowed;
}

void Application::activate() {
    if (Runtime::exists()) Runtime::get().stage().dispatchEvent(Event::ACTIVATE);
}

void Application::deactivate() {
    if (Runtime::exists()) Runtime::get().stage().dispatchEvent(Event::DEACTIVATE);
}

}  // namespace rt
