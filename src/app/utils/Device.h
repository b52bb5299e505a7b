#pragma once

#include <cstdint>
#include <string>

// Stage size captured at start, the kind of device, the physical screen's metrics and the colour
// texts of the content file.
class Device {
  public:
    // Written once by the shell at start; never follows resizing.
    static inline double Width = 0;
    static inline double Height = 0;
    // The height screens are drawn for.
    static constexpr double designHeight = 1000;

    // Where a height `y` of a screen drawn for the 1000 px stage lies on this one: the same share
    // of the stage's height (itself before the stage is known).
    static double byHeight(double y) { return Height > 0 ? y * Height / designHeight : y; }

    // "Android", "iPad", "iPhone", "BlackBerry", "Windows", "Mac" or "".
    static std::string getDevice();
    static bool isMobile();
    // Physical screen: vertical over horizontal resolution.
    static double ResolutionRatio();
    // "720x1280 DPI=320 Ratio=1.7777777777777777"
    static std::string Resolutions();
    // "#e51b86" -> 0xe51b86; a text that does not read as a number gives 0.
    static std::uint32_t getColor(const std::string& text);

    // The device kind for a manufacturer and operating-system text.
    static std::string kindOf(const std::string& manufacturer, const std::string& os);
};
