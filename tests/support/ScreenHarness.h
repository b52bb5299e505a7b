#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/event/Event.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

// One screen of the app on a headless runtime as the shell opens it: the app's context set (stage,
// screen size, content, the screen's name) and the screen made, listened to for `events` (each one
// it dispatches is kept in `dispatched`), then put on the stage by show(), after whatever the stage
// needs first.
template <class View>
class ScreenHarness {
  public:
    ScreenHarness(TestRuntime::Options options, const std::string& content, const std::string& viewName,
                  const std::vector<const char*>& events = {})
        : runtime_(std::move(options)) {
        context_.useStage(runtime_.runtime());
        context_.setContent(content);
        context_.setCurrentView(viewName);
        view = std::make_shared<View>();
        for (const char* type : events)
            view->addEventListener(type, [this](rt::Event& e) { dispatched.push_back(e.type()); });
    }
    ~ScreenHarness() {
        runtime_.stage().removeChildren();
        view.reset();
    }
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    void show() { runtime_.stage().addChild(view); }
    TestRuntime& runtime() { return runtime_; }

  private:
    AppContext context_;  // first, so that it goes after the screen and its runtime
    TestRuntime runtime_;

  public:
    std::shared_ptr<View> view;
    std::vector<std::string> dispatched;
};
