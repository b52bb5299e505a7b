#pragma once

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class Event;
class TextField;
}  // namespace rt
class AlertNoBtn;
class AlertValidMsg;
class AlertYesBtn;

// The app's one modal dialog over the whole stage: a plain question with a yes and a no button,
// or the grown-up check (type the product of two digits). It only reports "YES" or "NO"; its owner
// adds it, removes it and acts.
class AlertView : public rt::Clip {
  public:
    static constexpr const char* YES = "YES";
    static constexpr const char* NO = "NO";

    AlertView();

    // Plain mode. The labels are part of the button faces and are not displayed.
    void messages(const std::string& title, const std::string& message, const std::string& yesLabel,
                  const std::string& noLabel);
    // The grown-up check, with two fresh factors.
    void parentValidate();

    double factorA() const { return a_; }
    double factorB() const { return b_; }
    bool validation() const { return validation_; }

    std::shared_ptr<rt::DisplayObject> bg;
    std::shared_ptr<rt::Container> alert;
    std::shared_ptr<rt::TextField> titleTxt;
    std::shared_ptr<rt::TextField> txt;
    std::shared_ptr<rt::TextField> ansTxt;
    std::shared_ptr<AlertYesBtn> yesBtn;
    std::shared_ptr<AlertNoBtn> noBtn;
    std::shared_ptr<AlertValidMsg> validMsg;

  private:
    void onYes();
    void onNo();

    bool validation_ = false;
    double a_ = 0, b_ = 0;
    std::shared_ptr<rt::DisplayObject> answerBox_;
    bool enterAttached_ = false;
};
