/*
 * Moves properties of objects from their values at the start to given end values. A tween is
 * queued by to() and started there or, if delayed, by the first update() that reaches its start
 * time. From then on update() writes the eased values, and at the end removes the tween and calls
 * its callback. Two started tweens on one object never drive the same property, because start()
 * takes it from the older one.
 */
#include "runtime/time/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr int propCount = Tweenable::propertyCount;

double get(const Tweenable& o, int p) {
    return o.tweenValue(static_cast<Tweenable::Property>(p));
}

void set(Tweenable& o, int p, double v) {
    o.setTweenValue(static_cast<Tweenable::Property>(p), v);
}

}  // namespace

struct Tweens::Tween {
    TweenId id;
    std::weak_ptr<Tweenable> object;
    // Serves only to compare identity, without locking `object`; it is never dereferenced.
    const Tweenable* raw;
    double startMs, durationMs;
    Ease ease;
    std::function<void()> onComplete;
    std::optional<double> target[propCount];
    // Read in start(), so a delayed tween sets out from where the object is by then.
    double from[propCount] = {};
    bool started = false;
};

double Tweens::apply(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
        case Ease::linear:
            return t;
        case Ease::elasticOut: {
            // The formula does not end exactly on 1: at t = 1 it gives about 1.0005.
            if (t == 0 || t == 1) return t;
            constexpr double period = 0.3;
            constexpr double shift = period / 4;
            return std::pow(2, -10 * t) * std::sin((t - shift) * (2 * std::numbers::pi) / period) + 1;
        }
        case Ease::standard:
        default:
            // Fast at first, then slowing: t = 0.5 already gives 0.75.
            return 1 - (1 - t) * (1 - t);
    }
}

TweenId Tweens::to(const std::shared_ptr<Tweenable>& object, double seconds, TweenTo to, Ease ease,
                   std::function<void()> onComplete, double delaySeconds) {
    auto tw = std::make_shared<Tween>();
    tw->id = nextId_++;
    tw->object = object;
    tw->raw = object.get();
    tw->startMs = clock_.nowMs() + std::max(0.0, delaySeconds) * 1000;
    tw->durationMs = std::max(0.0, seconds) * 1000;
    tw->ease = ease;
    tw->onComplete = std::move(onComplete);
    tw->target[Tweenable::x] = to.x;
    tw->target[Tweenable::y] = to.y;
    tw->target[Tweenable::scaleX] = to.scaleX;
    tw->target[Tweenable::scaleY] = to.scaleY;
    tw->target[Tweenable::alpha] = to.alpha;
    tweens_.push_back(tw);
    // Without a delay the start values are read and older tweens displaced right here, not at the
    // next update.
    if (delaySeconds <= 0) start(tw, *object);
    return tw->id;
}

void Tweens::kill(TweenId id) {
    std::erase_if(tweens_, [id](const auto& t) { return t->id == id; });
}

void Tweens::killTweensOf(const Tweenable* object) {
    std::erase_if(tweens_, [object](const auto& t) { return t->raw == object; });
}

void Tweens::start(const std::shared_ptr<Tween>& tw, const Tweenable& object) {
    tw->started = true;
    // A newer tween takes over the properties it animates from older ones on the same object.
    for (auto& other : tweens_) {
        // Tweens still waiting for their delay keep their targets; they take over in turn when
        // they start.
        if (other == tw || other->raw != tw->raw || !other->started) continue;
        for (int p = 0; p < propCount; ++p)
            if (tw->target[p]) other->target[p].reset();
    }
    // An older tween left with no property is dropped without its callback being called.
    std::erase_if(tweens_, [&](const auto& other) {
        if (other == tw || other->raw != tw->raw) return false;
        for (const auto& t : other->target)
            if (t) return false;
        return true;
    });
    for (int p = 0; p < propCount; ++p) tw->from[p] = get(object, p);
}

void Tweens::update(double nowMs) {
    // Setters and callbacks may change `tweens_`, so the loop walks a copy. Tweens killed during
    // the pass are skipped by the `live` test, and those added during it wait for the next update.
    auto snapshot = tweens_;
    for (auto& tw : snapshot) {
        bool live = std::find(tweens_.begin(), tweens_.end(), tw) != tweens_.end();
        if (!live) continue;
        auto object = tw->object.lock();
        if (!object) {
            kill(tw->id);
            continue;
        }
        if (nowMs < tw->startMs) continue;
        if (!tw->started) start(tw, *object);
        // A duration of zero counts as finished, which also avoids dividing by zero.
        double t = tw->durationMs > 0 ? (nowMs - tw->startMs) / tw->durationMs : 1;
        // From 10 to 30 with the standard ease, 250 ms into 500 gives e = 0.75 and the value 25.
        double e = t >= 1 ? 1 : apply(tw->ease, t);
        for (int p = 0; p < propCount; ++p) {
            if (tw->target[p]) set(*object, p, tw->from[p] + (*tw->target[p] - tw->from[p]) * e);
        }
        if (t >= 1) {
            // Removed before the callback, which can then start a new tween on the object; the
            // copied list keeps `tw` alive meanwhile.
            kill(tw->id);
            if (tw->onComplete) tw->onComplete();
        }
    }
}

}  // namespace rt
