#include "app/activities/bingo/Monsters.h"

#include <string>

#include "runtime/display/Drawing.h"

namespace {
constexpr double pitch = 34;
constexpr int faces = 5;
}  // namespace

Monsters::Monsters() : rt::Clip(most) {
    for (int k = 0; k < most; ++k) {
        monsters_[k] = addChild(rt::Drawing::fromLibrary("Assets/Library/Monsters_monster_" +
                                                         std::to_string(k % faces + 1) + ".svg"));
        monsters_[k]->setX(pitch * k);
    }
    setMouseChildren(false);
    setMouseEnabled(false);
    gotoAndStop(1);
}

// As with the stars, a frame holds only the monsters it shows, so the width is that of the row.
void Monsters::showFrame(int frame) {
    for (int k = 0; k < most; ++k) {
        const bool shown = k < frame;
        if (shown && !monsters_[k]->parent()) addChild(monsters_[k]);
        if (!shown && monsters_[k]->parent()) removeChild(monsters_[k].get());
    }
}
