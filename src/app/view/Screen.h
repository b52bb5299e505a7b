#pragma once

#include <memory>

#include "runtime/display/Container.h"

class BackGround;

// An activity screen: it builds itself when constructed, takes the back key through onBack() and
// reports to the shell only by events ("HOME_CLICK", "START_CLICK", ...).
class Screen : public rt::Container {
  public:
    // Sent once the screen's background covers the whole stage: what lies under the screen is
    // hidden from then on and need not be drawn.
    static constexpr const char* COVERED = "COVERED";

    // What the screen does with a back press. False when it could not handle it: the shell then
    // runs its feedback check instead.
    virtual bool onBack() = 0;

    bool coversStage() const;

  protected:
    // The app's tiled background as the screen's bottom layer.
    std::shared_ptr<BackGround> addBackground();

  private:
    std::shared_ptr<BackGround> background_;
};
