#pragma once

#include <memory>
#include <string>

#include "runtime/display/Container.h"

namespace rt {
class ImageLoader;
}

// Covers the stage with copies of one picture, row by row from (-100, -100). The picture is loaded
// once; a tiny one is first repeated into a larger tile, so the count of tiles stays small.
class BackGround : public rt::Container {
  public:
    BackGround() = default;
    // `path` is the picture's full path below the app folder (image folder included).
    void init(const std::string& path);

    const std::string& path() const { return path_; }
    // Whether the tiles are in place; Event::COMPLETE is sent when they are.
    bool coversStage() const { return covered_; }

  private:
    void tileLoaded();

    std::string path_;
    double nextX_ = -100, nextY_ = -100;
    std::shared_ptr<rt::ImageLoader> loader_;
    bool covered_ = false;
};
