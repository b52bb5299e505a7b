#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/time/Clock.h"
#include "runtime/time/Tweenable.h"

namespace rt {

using TweenId = std::uint64_t;

enum class Ease {
    standard,  // the default: quadratic ease-out
    linear,
    elasticOut,  // overshoots and settles, for things that pop into place
};

// End values of a tween; properties left empty are not animated.
struct TweenTo {
    std::optional<double> x = {}, y = {}, scaleX = {}, scaleY = {}, alpha = {};
};

// Tweens hold their object weakly and die with it (no callback then). Leftover time of a step is
// not lost: a tween ends exactly `seconds` after it starts, on the clock.
class Tweens {
  public:
    explicit Tweens(const Clock& clock) : clock_(clock) {}

    TweenId to(const std::shared_ptr<Tweenable>& object, double seconds, TweenTo to,
               Ease ease = Ease::standard, std::function<void()> onComplete = {}, double delaySeconds = 0);
    void kill(TweenId id);
    void killTweensOf(const Tweenable* object);
    void update(double nowMs);
    bool active() const { return !tweens_.empty(); }

    static double apply(Ease ease, double t);  // t in [0, 1]

  private:
    const Clock& clock_;
    struct Tween;
    void start(const std::shared_ptr<Tween>& tween, const Tweenable& object);
    std::vector<std::shared_ptr<Tween>> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace rt
