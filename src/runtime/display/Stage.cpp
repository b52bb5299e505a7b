#include "runtime/display/Stage.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Clip.h"
#include "runtime/display/TextField.h"

namespace rt {

namespace {
// A stroke counts as a swipe when it is quick and long enough; the axis that moved most decides.
constexpr double swipeMinDistance = 40;
constexpr double swipeMaxMs = 600;
}  // namespace

struct Stage::Impl {
    std::weak_ptr<DisplayObject> pressTarget;
    std::weak_ptr<DisplayObject> strokeTarget;
    bool pressed = false;
    bool strokeTouch = false;
    double strokeX = 0, strokeY = 0, strokeMs = 0;

    std::weak_ptr<DisplayObject> dragged;
    std::optional<Rect> dragBounds;
    Point dragOffset;

    std::vector<std::weak_ptr<DisplayObject>> frameListeners;
    // Registered in a constructor, before a shared_ptr owned them; the token tells whether the
    // object still exists.
    std::vector<std::pair<DisplayObject*, std::weak_ptr<void>>> pendingFrameListeners;
};

Stage::Stage(double width, double height) : width_(width), height_(height), impl_(std::make_shared<Impl>()) {}

void Stage::resize(double width, double height) {
    width_ = width;
    height_ = height;
    markChanged();
}

static void fillPointer(Event& e, const DisplayObject& target, double x, double y) {
    e.stageX = x;
    e.stageY = y;
    Point local = target.globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
}

void Stage::pointerDown(double x, double y, double timeMs, bool touch) {
    mouseX_ = x;
    mouseY_ = y;
    auto target = hitTarget(x, y);
    if (!target) target = std::static_pointer_cast<DisplayObject>(shared_from_this());
    impl_->pressTarget = target;
    impl_->strokeTarget = target;
    impl_->pressed = true;
    impl_->strokeTouch = touch;
    impl_->strokeX = x;
    impl_->strokeY = y;
    impl_->strokeMs = timeMs;

    auto field = std::dynamic_pointer_cast<TextField>(target);
    if (field && field->type() == TextFieldType::input) {
        setFocus(field);
    } else if (focus_.lock()) {
        setFocus(nullptr);
    }
    Event e(Event::MOUSE_DOWN, true);
    fillPointer(e, *target, x, y);
    target->dispatchEvent(e);
}

void Stage::pointerMove(double x, double y, double) {
    mouseX_ = x;
    mouseY_ = y;
    if (auto d = impl_->dragged.lock(); d && d->parent()) {
        Point p = d->parent()->globalToLocal({x, y});
        double nx = p.x - impl_->dragOffset.x, ny = p.y - impl_->dragOffset.y;
        if (impl_->dragBounds) {
            const Rect& b = *impl_->dragBounds;
            nx = std::clamp(nx, b.x, b.x + b.w);
            ny = std::clamp(ny, b.y, b.y + b.h);
        }
        d->setX(nx);
        d->setY(ny);
    }
    auto target = hitTarget(x, y);
    if (!target) target = std::static_pointer_cast<DisplayObject>(shared_from_this());
    Event e(Event::MOUSE_MOVE, true);
    fillPointer(e, *target, x, y);
    target->dispatchEvent(e);
}

void Stage::pointerUp(double x, double y, double timeMs) {
    mouseX_ = x;
    mouseY_ = y;
    auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
    auto target = hitTarget(x, y);
    if (!target) target = self;
    bool wasPressed = impl_->pressed;
    impl_->pressed = false;
    auto press = impl_->pressTarget.lock();
    impl_->pressTarget.reset();

    Event up(Event::MOUSE_UP, true);
    fillPointer(up, *target, x, y);
    target->dispatchEvent(up);
    // A release anywhere reaches the stage, also when the target stopped the bubbling.
    if (target != self && up.isPropagationStopped()) {
        Event stageUp(Event::MOUSE_UP, false);
        fillPointer(stageUp, *this, x, y);
        dispatchEvent(stageUp);
    }

    if (wasPressed && press) {
        auto* pressContainer = dynamic_cast<Container*>(press.get());
        bool same = press == target || (pressContainer && pressContainer->contains(target.get()));
        if (same && (press == self || press->stage())) {
            Event click(Event::CLICK, true);
            fillPointer(click, *press, x, y);
            press->dispatchEvent(click);
        }
    }

    if (wasPressed && impl_->strokeTouch && inputMode_ == InputMode::gesture) {
        double dx = x - impl_->strokeX, dy = y - impl_->strokeY;
        double dt = timeMs - impl_->strokeMs;
        double dist = std::max(std::abs(dx), std::abs(dy));
        auto strokeTarget = impl_->strokeTarget.lock();
        if (dist >= swipeMinDistance && dt <= swipeMaxMs) {
            if (!strokeTarget || !strokeTarget->stage()) strokeTarget = self;
            Event swipe(Event::SWIPE, true);
            fillPointer(swipe, *strokeTarget, impl_->strokeX, impl_->strokeY);
            if (std::abs(dx) >= std::abs(dy)) {
                swipe.offsetX = dx > 0 ? 1 : -1;
            } else {
                swipe.offsetY = dy > 0 ? 1 : -1;
            }
            strokeTarget->dispatchEvent(swipe);
        }
    }
    impl_->strokeTarget.reset();
}

bool Stage::keyDown(const std::string& key) {
    bool allowed = true;
    if (auto field = focus_.lock()) {
        if (key == "backspace") field->deleteBackward();
        Event e(Event::KEY_DOWN, true, true);
        e.key = key;
        field->dispatchEvent(e);
        if (e.isPropagationStopped()) return !e.isDefaultPrevented();
        allowed = !e.isDefaultPrevented();
    }
    Event e(Event::KEY_DOWN, false, true);
    e.key = key;
    dispatchEvent(e);
    return allowed && !e.isDefaultPrevented();
}

void Stage::textInput(const std::string& utf8) {
    if (auto field = focus_.lock()) field->insertText(utf8);
}

void Stage::setFocus(const std::shared_ptr<TextField>& field) {
    focus_ = field;
    markChanged();
}

static void collectClips(const std::shared_ptr<DisplayObject>& object, std::vector<std::shared_ptr<Clip>>& out) {
    if (auto clip = std::dynamic_pointer_cast<Clip>(object)) out.push_back(clip);
    if (auto c = std::dynamic_pointer_cast<Container>(object)) {
        for (const auto& child : c->children()) collectClips(child, out);
    }
}

void Stage::tick() {
    std::vector<std::shared_ptr<Clip>> clips;
    for (const auto& child : children()) collectClips(child, clips);
    for (auto& clip : clips) {
        // A script earlier in this beat may have removed it.
        if (clip->stage() == this) clip->advance();
    }

    for (auto& [raw, token] : impl_->pendingFrameListeners) {
        if (token.expired()) continue;
        auto strong = raw->weak_from_this().lock();
        bool known = std::any_of(impl_->frameListeners.begin(), impl_->frameListeners.end(),
                                 [raw = raw](const auto& w) { return w.lock().get() == raw; });
        if (strong && !known) impl_->frameListeners.push_back(std::static_pointer_cast<DisplayObject>(strong));
    }
    impl_->pendingFrameListeners.clear();
    std::erase_if(impl_->frameListeners, [](const std::weak_ptr<DisplayObject>& w) {
        auto o = w.lock();
        return !o || !o->hasEventListener(Event::ENTER_FRAME);
    });
    auto listeners = impl_->frameListeners;
    for (auto& w : listeners) {
        if (auto o = w.lock()) {
            Event e(Event::ENTER_FRAME);
            o->dispatchEvent(e);
        }
    }
}

void Stage::registerFrameListener(DisplayObject* object) {
    auto w = object->weak_from_this();
    if (w.expired()) {
        // Listeners added in a constructor: the object is not owned by a shared_ptr yet.
        impl_->pendingFrameListeners.emplace_back(object, object->lifetime());
        return;
    }
    for (auto& existing : impl_->frameListeners)
        if (existing.lock().get() == object) return;
    impl_->frameListeners.push_back(std::static_pointer_cast<DisplayObject>(w.lock()));
}

void Stage::beginDrag(DisplayObject* object, bool lockCenter, std::optional<Rect> bounds) {
    auto w = object->weak_from_this();
    auto strong = std::static_pointer_cast<DisplayObject>(w.lock());
    if (!strong) return;
    impl_->dragged = strong;
    impl_->dragBounds = bounds;
    impl_->dragOffset = {0, 0};
    if (!lockCenter && object->parent()) {
        Point p = object->parent()->globalToLocal({mouseX_, mouseY_});
        impl_->dragOffset = {p.x - object->x(), p.y - object->y()};
    }
}

void Stage::endDrag(const DisplayObject* object) {
    if (impl_->dragged.lock().get() == object) impl_->dragged.reset();
}

}  // namespace rt
