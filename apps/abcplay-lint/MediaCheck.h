#pragma once

#include <map>
#include <string>

// Opens pictures and sounds with the same libraries the app uses, so "exists" also means "decodes".
class MediaCheck {
  public:
    // Empty when the file decodes; otherwise what is wrong with it.
    std::string sound(const std::string& file);
    std::string drawing(const std::string& file);
    std::string bitmap(const std::string& file);
    std::string picture(const std::string& file);  // a drawing for ".svg", a bitmap otherwise

  private:
    std::map<std::string, std::string> cache_;
};
