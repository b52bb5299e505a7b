#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Container.h"
#include "runtime/time/Timers.h"

class AlertView;
class AppLogo;
class BackGround;

// An activity screen: it builds itself when constructed, takes the back key through onBack() and
// reports to the shell only by events. What every screen repeats lives here: its background and
// logo, the exit confirmation, listeners on the stage and one-shot timers, the last two dropped when
// the screen closes.
class Screen : public rt::Container {
  public:
    // What a screen tells the shell.
    static constexpr const char* HOME_CLICK = "HOME_CLICK";
    static constexpr const char* START_CLICK = "START_CLICK";
    static constexpr const char* START_GRID = "START_GRID";
    static constexpr const char* RELEARN = "RELEARN";
    static constexpr const char* GAME_OVER = "GAME_OVER";
    // Sent once the screen's background covers the whole stage: what lies under the screen is
    // hidden from then on and need not be drawn.
    static constexpr const char* COVERED = "COVERED";

    ~Screen() override;

    // What the screen does with a back press. False when it could not handle it: the shell then
    // runs its feedback check instead.
    virtual bool onBack() = 0;
    // A character typed on a keyboard (UTF-8, one character). False when the screen has no use
    // for it.
    virtual bool onTyped(const std::string&) { return false; }

    // The shell is done with the screen: nothing it listens to on the stage or has pending on the
    // clock reaches it any more.
    void close();

    bool coversStage() const;

    // The exit confirmation on screen (the newest one where they stack), or null.
    const std::shared_ptr<AlertView>& exitDialog() const { return exitDialog_; }

  protected:
    // The app's tiled background as the screen's bottom layer.
    std::shared_ptr<BackGround> addBackground();
    // The app's logo, scaled, centred at the top and moved by (dx, dy).
    std::shared_ptr<AppLogo> addLogo(double scale, double dx, double dy);

    // How a second exit request meets an open confirmation: `one` leaves it as it is, `stacked`
    // puts a new one over it (each is answered on its own).
    enum class ExitDialogs { one, stacked };
    // "Do you want to exit the game?": YES removes the dialog and runs `leave`, CANCEL removes it.
    void confirmExit(ExitDialogs policy, std::function<void()> leave, const std::string& name = {});
    // The open confirmation answered "no", as back answers it on a screen that keeps one: false
    // when none is open.
    bool answerExitDialogNo();

    // A listener on the stage that ignores events while the screen is off the stage and goes when
    // the screen closes. `id` keeps it from being added twice.
    void listenOnStage(const char* type, rt::ListenerId& id, std::function<void(rt::Event&)> handler);
    void stopListeningOnStage(rt::ListenerId& id);

    // A one-shot timer owned by the screen; `cancelTimers` (and closing) drops every one pending.
    rt::TimerId after(double ms, std::function<void()> fn);
    void cancelTimer(rt::TimerId& id);
    void cancelTimers();

  private:
    void dismiss(const std::shared_ptr<AlertView>& dialog);

    std::shared_ptr<BackGround> background_;
    std::shared_ptr<AlertView> exitDialog_;
    std::vector<rt::ListenerId> stageListeners_;
    std::vector<rt::TimerId> timers_;
};
