#pragma once

#include <memory>
#include <string>

#include "runtime/core/Geometry.h"

namespace rt {

// What a renderer reads of a text box to draw it (the display tree's TextField is one). The renderer
// keeps a picture of each box's text while the box lives.
class TextSource {
  public:
    enum class Align { left, center, right };
    // Room between the box edge and the text on every side, as the original player had it.
    static constexpr double gutter = 2;

    // The box, from its top left corner.
    virtual Rect contentBounds() const = 0;
    // The text as shaped: legacy-encoded fonts converted to Unicode.
    virtual const std::string& displayText() const = 0;
    virtual const std::string& font() const = 0;
    virtual double size() const = 0;
    virtual bool bold() const = 0;
    virtual Align align() const = 0;
    virtual bool multiline() const = 0;  // wraps words at the box width
    virtual double leftMargin() const = 0;
    virtual double rightMargin() const = 0;
    virtual Color color() const = 0;
    virtual bool background() const = 0;
    virtual Color backgroundColor() const = 0;
    virtual bool border() const = 0;
    virtual Color borderColor() const = 0;
    virtual double outlineWidth() const = 0;  // 0: no ring around the glyphs
    virtual Color outlineColor() const = 0;
    // A caret after the text: a focused input field.
    virtual bool showsCaret() const = 0;
    // Expires with the box, so that a box made later at the same address gets a picture of its own.
    virtual std::weak_ptr<void> textLifetime() const = 0;

  protected:
    ~TextSource() = default;
};

}  // namespace rt
