#pragma once

#include <string>

#include "runtime/display/DisplayObject.h"
#include "runtime/render/TextSource.h"

namespace rt {

enum class AutoSize { none, left };
enum class TextFieldType { dynamic, input };

// A text box. `font` is one of the app's font names (the font library's faces; empty for its
// first); a legacy-encoded face's texts are converted before shaping. Width and height set the box, not the
// scale. With AutoSize::left the box follows the text from its left edge. An input field takes typed text
// while it has focus and dispatches Event::KEY_DOWN with key KEY_ENTER on Enter, and Event::CHANGE when its
// text changes.
class TextField final : public DisplayObject, public TextSource {
  public:
    TextField();

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& font() const override { return font_; }
    void setFont(std::string font);
    double size() const override { return size_; }
    void setSize(double size);
    Color color() const override { return color_; }
    void setColor(Color c);
    bool background() const override { return background_; }
    void setBackground(bool on);
    Color backgroundColor() const override { return backgroundColor_; }
    void setBackgroundColor(Color c);
    bool border() const override { return border_; }
    void setBorder(bool on);
    Color borderColor() const override { return borderColor_; }
    double leftMargin() const override { return leftMargin_; }
    void setLeftMargin(double m);
    double rightMargin() const override { return rightMargin_; }
    void setRightMargin(double m);
    Align align() const override { return align_; }
    void setAlign(Align a);
    bool bold() const override { return bold_; }
    void setBold(bool b);
    // A ring of `outlineColor` around every glyph, `outlineWidth` stage pixels wide (0: none). It is
    // drawn outside the glyphs and does not change the text's measured size.
    double outlineWidth() const override { return outlineWidth_; }
    Color outlineColor() const override { return outlineColor_; }
    void setOutline(double width, Color color);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool multiline() const override { return multiline_; }
    void setMultiline(bool m);  // wraps words at the box width
    bool selectable() const { return false; }
    TextFieldType type() const { return type_; }
    void setType(TextFieldType t);
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n; }
    std::string restrict;  // characters an input field accepts; empty accepts all

    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    // Size of the laid-out text alone, in stage pixels.
    double textWidth() const;
    double textHeight() const;
    // The box of the drawn glyphs of the first line (ink, not line spacing), in local coordinates;
    // empty for a text that draws nothing.
    Rect inkBounds() const;
    // Measured by its ink: the field's bounds are inkBounds(), so that a glyph can be sized and placed
    // by what it shows rather than by its line's height.
    bool measuredByInk() const { return byInk_; }
    void setMeasuredByInk(bool on);

    Rect contentBounds() const override;
    void draw(Renderer& renderer, const DrawState& state) const override;

    // Typed text from the stage's focus handling (input fields only).
    void insertText(const std::string& utf8);
    void deleteBackward();

    const std::string& displayText() const override;
    bool showsCaret() const override;
    std::weak_ptr<void> textLifetime() const override { return lifetime(); }

  private:
    void relayout();
    std::string text_;
    std::string font_;
    double size_ = 12;
    Color color_ = 0x000000;
    bool background_ = false;
    Color backgroundColor_ = 0xffffff;
    bool border_ = false;
    Color borderColor_ = 0x000000;
    double leftMargin_ = 0, rightMargin_ = 0;
    Align align_ = Align::left;
    bool bold_ = false;
    double outlineWidth_ = 0;
    Color outlineColor_ = 0x000000;
    AutoSize autoSize_ = AutoSize::none;
    bool multiline_ = false;
    TextFieldType type_ = TextFieldType::dynamic;
    int maxChars_ = 0;
    bool byInk_ = false;
    mutable double boxW_ = 100, boxH_ = 100;
    mutable bool boxPending_ = false;  // the box is to follow the text
    // Sizes the box to the text, if it is to follow it.
    void settleBox() const;
    mutable double textW_ = -1, textH_ = -1;  // measured lazily
    mutable std::string display_;
    mutable bool displayValid_ = false;
    void measure() const;
    bool accepts(char32_t c) const;
};

}  // namespace rt
