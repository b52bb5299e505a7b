/*
 * Checks how the device is described: its kind from the manufacturer and system texts, colours
 * from content texts, and the screen's size, density and ratio. The first two are plain functions
 * of their arguments and run from tables. The screen functions take no arguments and answer for
 * the current runtime, so those tests first construct a TestRuntime with the device wanted.
 */
#include <gtest/gtest.h>

#include "app/utils/Device.h"
#include "support/TestRuntime.h"

namespace {

TEST(Device, KindComesFromTheManufacturerText) {
    struct Case {
        const char* manufacturer;
        const char* os;
        const char* kind;
    };
    // The system text matters only once the manufacturer has matched iOS, where it separates iPad
    // from iPhone; "Linux" in an Android row changes nothing. Text that matches no kind gives an
    // empty string.
    const Case cases[] = {
        {"Android", "Linux 4.19", "Android"},
        {"Android Windows", "", "Android"},  // the first test that matches wins
        {"Windows Android", "", "Android"},
        {"iOS", "iPhone OS 16", "iPhone"},
        {"iOS", "IPAD OS 16", "iPad"},  // only this test ignores letter case
        {"iOS", "ipados", "iPad"},
        {"Apple iOS", "iPad13,1", "iPad"},
        {"BlackBerry", "", "BlackBerry"},
        {"Windows", "Windows 11", "Windows"},
        {"Mac OS X", "", "Mac"},
        {"android", "", ""},
        {"Linux", "Linux", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::kindOf(c.manufacturer, c.os), c.kind) << c.manufacturer;
}

TEST(Device, GetColorReadsHashHexAndPlainNumbers) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // A text that is no number gives 0, a fraction is cut off (12.9 gives 12), and a negative
    // number wraps, so -1 becomes 0xffffffff.
    const Case cases[] = {
        {"#e51b86", 15014790},
        {"#7bc042", 8110146},
        {"#FFFFFF", 0xffffff},
        {"255", 255},
        {"", 0},
        {"#", 0},
        {"#xyz", 0},
        {"red", 0},
        {" #f0a30a ", 0xf0a30a},      // white space around a number is allowed
        {"#ff#00", 0},                // only the first "#" becomes "0x"
        {"#ffffffffff", 0xffffffff},  // wraps to 32 bits
        {"12.9", 12},
        {"-1", 0xffffffff},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::getColor(c.text), c.value) << '"' << c.text << '"';
}

TestRuntime::Options withDevice(rt::DeviceInfo device) {
    TestRuntime::Options o;
    o.device = std::move(device);
    return o;
}

TEST(Device, ScreenMetricsComeFromThePhysicalScreen) {
    struct Case {
        rt::DeviceInfo device;
        const char* resolutions;
        bool mobile;
    };
    // The ratio is height over width, so a landscape screen falls below 1: 1080 / 1920 = 0.5625.
    // Of these rows, Android and iOS count as mobile.
    const Case cases[] = {
        {{"Android", "Android 13", 720, 1280, 320}, "720x1280 DPI=320 Ratio=1.7777777777777777", true},
        {{"iOS", "iPad", 480, 800, 160}, "480x800 DPI=160 Ratio=1.6666666666666667", true},
        {{"iOS", "iPhone", 768, 1024, 264}, "768x1024 DPI=264 Ratio=1.3333333333333333", true},
        {{"Linux", "Linux", 1080, 1920, 96}, "1080x1920 DPI=96 Ratio=1.7777777777777777", false},
        {{"Windows", "Windows 10", 1920, 1080, 96}, "1920x1080 DPI=96 Ratio=0.5625", false},
    };
    for (const Case& c : cases) {
        // Each row needs its own runtime, alive while Device is asked, because the answers come
        // from that runtime's device.
        TestRuntime runtime(withDevice(c.device));
        EXPECT_EQ(Device::Resolutions(), c.resolutions);
        EXPECT_EQ(Device::isMobile(), c.mobile) << c.device.manufacturer;
    }
}

TEST(Device, ResolutionRatioIsVerticalOverHorizontal) {
    TestRuntime runtime(withDevice({"Android", "", 720, 1280, 320}));
    EXPECT_EQ(Device::ResolutionRatio(), 1280.0 / 720.0);
    EXPECT_EQ(Device::getDevice(), "Android");
}

}  // namespace
