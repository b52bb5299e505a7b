/*
 * Gives screens their shared parts: background, logo, exit dialogs, stage listeners and timers.
 * Listeners and timers are registered with the runtime, outside the screen's own tree, so their
 * ids are kept in two lists that close() works through; the destructor calls close() as well. An
 * id of 0 stands for "none" throughout, and the runtime is checked for existence before those ids
 * are used. exitDialog_ follows the topmost open dialog, and dismiss() keeps it right when dialogs
 * stack.
 */
#include "app/view/Screen.h"

#include <algorithm>

#include "app/library/AppLogo.h"
#include "app/model/Model.h"
#include "app/view/AlertView.h"
#include "app/view/BackGround.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Stage.h"

Screen::~Screen() {
    close();
}

void Screen::close() {
    // Without a runtime there is no stage or clock left to unregister from. Calling close() again
    // is harmless, since both lists are empty by then.
    if (!rt::Runtime::exists()) return;
    for (auto id : stageListeners_) rt::Runtime::get().stage().removeEventListener(id);
    stageListeners_.clear();
    cancelTimers();
}

std::shared_ptr<BackGround> Screen::addBackground() {
    auto tiles = std::make_shared<BackGround>();
    addChild(tiles);
    // Attached before init() starts the load, so the COMPLETE event cannot be missed.
    tiles->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { dispatchEvent(COVERED); }));
    tiles->init(Model::imgPath + Model::rootText("AppBackgroundImage"));
    background_ = tiles;
    return tiles;
}

std::shared_ptr<AppLogo> Screen::addLogo(double scale, double dx, double dy) {
    auto logo = std::make_shared<AppLogo>();
    logo->setName("appLogo");
    if (scale != 1) {
        logo->setScaleX(scale);
        logo->setScaleY(scale);
    }
    addChild(logo);
    Model::align(*logo, "center", "top", dx, dy);
    return logo;
}

bool Screen::coversStage() const {
    return background_ && background_->coversStage();
}

void Screen::confirmExit(ExitDialogs policy, std::function<void()> leave, const std::string& name) {
    if (policy == ExitDialogs::one && exitDialog_) return;
    auto dialog = std::make_shared<AlertView>();
    if (!name.empty()) dialog->setName(name);
    // The handlers are stored in the dialog itself, so holding it by shared_ptr there would form a
    // cycle and it would never be freed.
    std::weak_ptr<AlertView> weak = dialog;
    dialog->addEventListener(AlertView::YES, guard([this, weak, leave = std::move(leave)](rt::Event&) {
                                 auto d = weak.lock();
                                 if (!d) return;
                                 // The dialog is removed before `leave` runs, so `leave` finds the
                                 // screen without it; `d` keeps the dialog alive until the handler
                                 // ends.
                                 dismiss(d);
                                 if (leave) leave();
                             }));
    dialog->addEventListener(AlertView::NO, guard([this, weak](rt::Event&) {
                                 if (auto d = weak.lock()) dismiss(d);
                             }));
    dialog->messages(Model::uiText("ExitTitle", "WARNING!"),
                     Model::uiText("ExitMessage", "Do you want to exit the game?"), "YES", "CANCEL");
    addChild(dialog);
    exitDialog_ = dialog;
}

bool Screen::answerExitDialogNo() {
    if (!exitDialog_) return false;
    // dismiss() takes a reference and resets exitDialog_, so it is given a copy that outlasts the
    // reset.
    const auto open = exitDialog_;
    dismiss(open);
    return true;
}

void Screen::dismiss(const std::shared_ptr<AlertView>& dialog) {
    if (dialog->parent() == this) removeChild(dialog.get());
    // When the dismissed dialog was not the current one, the current one remains valid.
    if (exitDialog_ != dialog) return;
    // Where dialogs stack, the one under the answered dialog is the open one again.
    exitDialog_.reset();
    // Searches from the top child down, so the newest remaining dialog is found first.
    for (int i = numChildren() - 1; i >= 0; --i)
        if (auto open = std::dynamic_pointer_cast<AlertView>(getChildAt(i))) {
            exitDialog_ = open;
            break;
        }
}

void Screen::listenOnStage(const char* type, rt::ListenerId& id, std::function<void(rt::Event&)> handler) {
    if (id != 0 || !rt::Runtime::exists()) return;
    id = rt::Runtime::get().stage().addEventListener(
        type, guard([this, handler = std::move(handler)](rt::Event& e) {
            // The shell may keep a closed screen alive; off the
            // stage it no longer takes input.
            if (!stage()) return;
            handler(e);
        }));
    stageListeners_.push_back(id);
}

void Screen::stopListeningOnStage(rt::ListenerId& id) {
    if (id == 0) return;
    if (rt::Runtime::exists()) rt::Runtime::get().stage().removeEventListener(id);
    // The id is taken off the list too, so close() does not remove it a second time.
    std::erase(stageListeners_, id);
    id = 0;
}

rt::TimerId Screen::after(double ms, std::function<void()> fn) {
    if (!rt::Runtime::exists()) return 0;
    // The callback needs its own id, which setTimeout returns only after the callback has been
    // built; the shared cell is filled in by the assignment.
    auto id = std::make_shared<rt::TimerId>(0);
    *id = rt::Runtime::get().timers().setTimeout(lifetime(), ms, guard([this, id, fn = std::move(fn)] {
                                                     // A timer that fires leaves the list before `fn`
                                                     // runs, so `fn` can start or cancel other timers
                                                     // without meeting this spent id.
                                                     std::erase(timers_, *id);
                                                     fn();
                                                 }));
    timers_.push_back(*id);
    return *id;
}

void Screen::cancelTimer(rt::TimerId& id) {
    if (id == 0) return;
    if (rt::Runtime::exists()) rt::Runtime::get().timers().clear(id);
    std::erase(timers_, id);
    id = 0;
}

void Screen::cancelTimers() {
    if (rt::Runtime::exists())
        for (auto id : timers_) rt::Runtime::get().timers().clear(id);
    timers_.clear();
}
