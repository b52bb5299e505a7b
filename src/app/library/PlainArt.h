#pragma once

#include <memory>
#include <string>

#include "runtime/core/Geometry.h"

namespace rt {
class DisplayObject;
}

// A piece of library artwork, or where the pack lacks it (the loader has logged the file) a plain
// stand-in of the same size: a filled, rounded rectangle with `caption` centred on it. A dialog
// keeps tappable, readable buttons and a backdrop that blocks the screen beneath without its art.
std::shared_ptr<rt::DisplayObject> artOrPlain(const std::string& art, double width, double height,
                                              rt::Color fill, double alpha, double radius,
                                              const std::string& caption = "");
