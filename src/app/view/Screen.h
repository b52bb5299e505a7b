#pragma once

#include "runtime/display/Container.h"

// An activity screen: it builds itself when constructed, takes the back key through onBack() and
// reports to the shell only by events ("HOME_CLICK", "START_CLICK", ...).
class Screen : public rt::Container {
  public:
    // What the screen does with a back press. False when it could not handle it: the shell then
    // runs its feedback check instead.
    virtual bool onBack() = 0;
};
