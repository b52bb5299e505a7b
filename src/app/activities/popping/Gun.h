#pragma once

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}
class Balloons;
class GunBody;
class ObjectBox;
class SoundPlayer;

// A gun of the popping game, standing at the right edge with a letter on its badge. Played from
// frame 2 it fires: the bullet flies to the balloon column and at frame 11 meets whatever balloon
// is there. Its own balloon (the one with its id) bursts, and 400 ms later the gun dispatches "HIT"
// and refills the balloon with the model's nextPopObj; any other balloon is a miss (frames 16 on).
// Frame 1 rests. The origin is the centre of the letter badge.
class Gun : public rt::Clip {
  public:
    static constexpr const char* HIT = "HIT";
    static constexpr int lastFrame = 24;
    static constexpr int hitFrame = 11;
    static constexpr int backFrame = 15;
    static constexpr int missFrame = 16;
    static constexpr double muzzleX = -82;
    static constexpr double columnX = -480;  // the bullet's x at the hit test: over the balloons
    static constexpr double hitDelayMs = 400;
    static constexpr double blastLifeMs = 3000;

    Gun();

    // A new letter box: 20 px and 10 higher when small, else 32 px; centred on the badge.
    void addText(const std::string& text, bool small = false);
    void removeText();
    void checkHit();

    std::shared_ptr<GunBody> bg;
    std::shared_ptr<rt::Container> bullet;
    std::shared_ptr<rt::TextField> txt;
    std::shared_ptr<ObjectBox> txtBox;
    std::shared_ptr<SoundPlayer> sound;
    double id = 0;
    double rid = 0;

  protected:
    void showFrame(int frame) override;

  private:
    void burst(const std::shared_ptr<Balloons>& balloon);
    void fadeBalloon(const std::shared_ptr<Balloons>& balloon);
    void fadeComplete(const std::weak_ptr<Balloons>& balloon);

    std::shared_ptr<rt::Container> miss_;
};
