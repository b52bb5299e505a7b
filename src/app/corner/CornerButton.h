#pragma once

#include <memory>
#include <string>

#include "runtime/display/Container.h"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

// A button of the parents' corner: a rounded face with a label, as large as a finger needs.
// "Lit" shows the setting it stands for as chosen.
class CornerButton : public rt::Container {
  public:
    CornerButton(std::string name, double width, double height);

    void setLabel(const std::string& label);
    const std::string& label() const { return label_; }
    void setLit(bool lit);
    bool lit() const { return lit_; }

  private:
    void paint();

    double width_, height_;
    bool lit_ = false;
    std::string label_;
    std::shared_ptr<rt::Shape> face_;
    std::shared_ptr<rt::TextField> text_;
};
