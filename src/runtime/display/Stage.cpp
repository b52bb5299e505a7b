/*
 * Turns raw pointer, key and text input into events on the display tree and runs the frame beat. A
 * press is stored per pointer on the way down and consumed on release, where it decides between
 * tap and swipe; a drag moves its object during pointerMove. tick advances clips first and then
 * sends ENTER_FRAME, and needsBeat compares the change serial to tell whether another beat is
 * worthwhile. Listeners may alter the tree at any dispatch, so the code holds strong references
 * and checks stage membership again afterwards.
 */
#include "runtime/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/display/Clip.h"
#include "runtime/display/TextField.h"

namespace rt {

namespace {
// A stroke counts as a swipe when it is quick and long enough; the axis that moved most decides.
constexpr double swipeMinDistance = 40;
constexpr double swipeMaxMs = 600;
}  // namespace

struct Stage::Impl {
    // One per pointer that is down: what it pressed and where its stroke began.
    struct Press {
        // Weak, so that a press does not keep a removed object alive; pointerUp copes with an
        // expired target.
        std::weak_ptr<DisplayObject> target;
        bool touch = false;
        double x = 0, y = 0, ms = 0;
    };
    std::map<int, Press> presses;
    int lastPressed = 0;
    // What the last beat found: a clip that goes on animating, and the tree's change count after it.
    bool animating = true;
    // Starts below the first change serial, so needsBeat is true before the first tick.
    std::uint64_t serialAfterTick = 0;
    std::optional<int> dispatching;  // the pointer whose event is being dispatched

    std::weak_ptr<DisplayObject> dragged;
    int dragPointer = 0;
    std::optional<Rect> dragBounds;
    // Pointer position minus object position, in the parent's coordinates; zero when the drag
    // locks the centre.
    Point dragOffset;

    std::vector<std::weak_ptr<DisplayObject>> frameListeners;
    // Registered in a constructor, before a shared_ptr owned them; the token tells whether the
    // object still exists.
    std::vector<std::pair<DisplayObject*, std::weak_ptr<void>>> pendingFrameListeners;
};

namespace {

// An object and its ancestors, held for the length of a dispatch: a listener may remove any of
// them, and what the stage compares afterwards must still exist.
using Chain = std::vector<std::shared_ptr<DisplayObject>>;

// Runs from the object up to the root and is empty for a null object. An ancestor that no
// shared_ptr owns cannot be held, so the chain ends there.
Chain chainOf(const std::shared_ptr<DisplayObject>& object) {
    Chain chain;
    for (DisplayObject* o = object.get(); o; o = o->parent()) {
        auto strong = std::static_pointer_cast<DisplayObject>(o->weak_from_this().lock());
        if (!strong) break;
        chain.push_back(std::move(strong));
    }
    return chain;
}

bool inChain(const Chain& chain, const DisplayObject* object) {
    return std::any_of(chain.begin(), chain.end(), [object](const auto& o) { return o.get() == object; });
}

void fillPointer(Event& e, const DisplayObject& target, double x, double y, int pointer) {
    e.stageX = x;
    e.stageY = y;
    // Uses the target's transform at this moment, so each event is filled right before its
    // dispatch, after earlier listeners may have moved things.
    Point local = target.globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    e.touchPointId = pointer;
}

// Marks the pointer being dispatched, for startDrag called from a listener.
class Dispatching {
  public:
    // The former value is restored on exit, so a dispatch nested inside another leaves the outer
    // pointer marked.
    Dispatching(std::optional<int>& slot, int pointer) : slot_(slot), saved_(slot) { slot_ = pointer; }
    ~Dispatching() { slot_ = saved_; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;

  private:
    std::optional<int>& slot_;
    std::optional<int> saved_;
};

}  // namespace

Stage::Stage(double width, double height) : width_(width), height_(height), impl_(std::make_shared<Impl>()) {}

void Stage::resize(double width, double height) {
    width_ = width;
    height_ = height;
    markChanged();
}

void Stage::pointerDown(double x, double y, double timeMs, bool touch, int pointer) {
    mouseX_ = x;
    mouseY_ = y;
    // This copy keeps the state alive through the dispatch even if a listener releases the stage;
    // `mark` writes to it on the way out.
    auto impl = impl_;
    Dispatching mark(impl->dispatching, pointer);
    auto target = hitTarget(x, y);
    // A press on empty space belongs to the stage itself. shared_from_this requires the stage to
    // be owned by a shared_ptr.
    if (!target) target = std::static_pointer_cast<DisplayObject>(shared_from_this());
    // Stored before any listener runs, so a startDrag called from MOUSE_DOWN finds this pointer's
    // state in place.
    impl->presses[pointer] = {target, touch, x, y, timeMs};
    impl->lastPressed = pointer;

    // Pressing an input field focuses it and pressing anything else drops the focus. With no focus
    // to drop, setFocus is skipped, since it would request a redraw.
    auto field = std::dynamic_pointer_cast<TextField>(target);
    if (field && field->type() == TextFieldType::input) {
        setFocus(field);
    } else if (focus_.lock()) {
        setFocus(nullptr);
    }
    Event e(Event::MOUSE_DOWN, true);
    fillPointer(e, *target, x, y, pointer);
    e.touch = touch;
    target->dispatchEvent(e);
}

void Stage::pointerMove(double x, double y, double, int pointer) {
    mouseX_ = x;
    mouseY_ = y;
    auto impl = impl_;
    Dispatching mark(impl->dispatching, pointer);
    // Other pointers leave the drag alone, and an object without a parent has no space to be
    // placed in. The move comes before the hit test, so MOUSE_MOVE sees the new position.
    if (auto d = impl->dragged.lock(); d && d->parent() && impl->dragPointer == pointer) {
        Point p = d->parent()->globalToLocal({x, y});
        // An object at x 100 grabbed at 110 has offset 10, so a pointer at 150 puts it at 140;
        // bounds from 0 with width 120 then hold it at 120. The bounds must not have a negative
        // size, as std::clamp needs ordered limits.
        double nx = p.x - impl->dragOffset.x, ny = p.y - impl->dragOffset.y;
        if (impl->dragBounds) {
            const Rect& b = *impl->dragBounds;
            nx = std::clamp(nx, b.x, b.x + b.w);
            ny = std::clamp(ny, b.y, b.y + b.h);
        }
        d->setX(nx);
        d->setY(ny);
    }
    auto target = hitTarget(x, y);
    if (!target) target = std::static_pointer_cast<DisplayObject>(shared_from_this());
    Event e(Event::MOUSE_MOVE, true);
    fillPointer(e, *target, x, y, pointer);
    target->dispatchEvent(e);
}

// Sends MOUSE_UP, then CLICK for a tap, then SWIPE for a quick touch stroke. Tap and swipe are
// judged separately, so one release can give both. A drag is not ended here; that takes stopDrag.
void Stage::pointerUp(double x, double y, double timeMs, int pointer) {
    mouseX_ = x;
    mouseY_ = y;
    auto impl = impl_;
    Dispatching mark(impl->dispatching, pointer);
    auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
    auto target = hitTarget(x, y);
    if (!target) target = self;
    std::optional<Impl::Press> press;
    if (auto it = impl->presses.find(pointer); it != impl->presses.end()) {
        press = it->second;
        // Taken out before dispatching, so the pointer no longer counts as pressed while listeners
        // run.
        impl->presses.erase(it);
    }
    auto pressTarget = press ? press->target.lock() : nullptr;
    // Both chains stay alive until the end; a tap is decided by identity at the moment of release.
    const Chain releaseChain = chainOf(target);
    const Chain pressChain = chainOf(pressTarget);
    // A release on a descendant of the pressed object still counts, because the pressed object is
    // then in the release chain.
    bool tap = pressTarget && inChain(releaseChain, pressTarget.get());

    Event up(Event::MOUSE_UP, true);
    fillPointer(up, *target, x, y, pointer);
    target->dispatchEvent(up);
    // A release anywhere reaches the stage, also when the target stopped the bubbling.
    if (target != self && up.isPropagationStopped()) {
        Event stageUp(Event::MOUSE_UP, false);
        fillPointer(stageUp, *this, x, y, pointer);
        dispatchEvent(stageUp);
    }

    // A listener above may have taken the press target off the stage: no tap then.
    if (tap && pressTarget->stage() == this) {
        Event click(Event::CLICK, true);
        fillPointer(click, *pressTarget, x, y, pointer);
        pressTarget->dispatchEvent(click);
    }

    if (press && press->touch && inputMode_ == InputMode::gesture) {
        double dx = x - press->x, dy = y - press->y;
        double dt = timeMs - press->ms;
        // The longer axis gives the length: dx -50 and dy 30 within 200 ms passes the minimum of
        // 40 and becomes offsetX -1. Both limits are inclusive, and equal axes count as
        // horizontal.
        double dist = std::max(std::abs(dx), std::abs(dy));
        if (dist >= swipeMinDistance && dt <= swipeMaxMs) {
            auto strokeTarget = press->target.lock();
            // If the object under the stroke's start is gone or off this stage, the stage receives
            // the swipe instead.
            if (!strokeTarget || strokeTarget->stage() != this) strokeTarget = self;
            const Chain strokeChain = chainOf(strokeTarget);
            Event swipe(Event::SWIPE, true);
            fillPointer(swipe, *strokeTarget, press->x, press->y, pointer);
            if (std::abs(dx) >= std::abs(dy)) {
                swipe.offsetX = dx > 0 ? 1 : -1;
            } else {
                swipe.offsetY = dy > 0 ? 1 : -1;
            }
            strokeTarget->dispatchEvent(swipe);
        }
    }
}

bool Stage::keyDown(const std::string& key) {
    bool allowed = true;
    if (auto field = focus_.lock()) {
        // The deletion happens before the event, so listeners see the shortened text and
        // preventing the default does not restore it.
        if (key == "backspace") field->deleteBackward();
        Event e(Event::KEY_DOWN, true, true);
        e.key = key;
        field->dispatchEvent(e);
        // Stopping the event at the field also withholds the separate stage event; otherwise a
        // prevented default from either one makes the result false.
        if (e.isPropagationStopped()) return !e.isDefaultPrevented();
        allowed = !e.isDefaultPrevented();
    }
    Event e(Event::KEY_DOWN, false, true);
    e.key = key;
    dispatchEvent(e);
    return allowed && !e.isDefaultPrevented();
}

void Stage::textInput(const std::string& utf8) {
    if (auto field = focus_.lock()) {
        field->insertText(utf8);
        return;
    }
    Event e(Event::TEXT_INPUT);
    e.data = utf8;
    dispatchEvent(e);
}

void Stage::setFocus(const std::shared_ptr<TextField>& field) {
    focus_ = field;
    // Moving the focus moves the caret, which no text property records, so the redraw is requested
    // here.
    markChanged();
}

static void collectClips(const std::shared_ptr<DisplayObject>& object,
                         std::vector<std::shared_ptr<Clip>>& out) {
    if (auto clip = std::dynamic_pointer_cast<Clip>(object)) out.push_back(clip);
    if (auto c = std::dynamic_pointer_cast<Container>(object)) {
        for (const auto& child : c->children()) collectClips(child, out);
    }
}

void Stage::tick() {
    // Gathered as strong references before any clip advances, since a script may change the child
    // lists or drop a clip midway. Parents come before their children.
    std::vector<std::shared_ptr<Clip>> clips;
    for (const auto& child : children()) collectClips(child, clips);
    bool animating = false;
    for (auto& clip : clips) {
        // A script earlier in this beat may have removed it.
        if (clip->stage() == this) clip->advance();
        animating = animating || clip->animates();
    }
    impl_->animating = animating;

    for (auto& [raw, token] : impl_->pendingFrameListeners) {
        // The raw pointer may dangle, so the token must be checked before it is touched.
        if (token.expired()) continue;
        auto strong = raw->weak_from_this().lock();
        // An object may have been registered again once it was owned, so it is added only if
        // absent.
        bool known = std::any_of(impl_->frameListeners.begin(), impl_->frameListeners.end(),
                                 [raw = raw](const auto& w) { return w.lock().get() == raw; });
        if (strong && !known)
            impl_->frameListeners.push_back(std::static_pointer_cast<DisplayObject>(strong));
    }
    impl_->pendingFrameListeners.clear();
    std::erase_if(impl_->frameListeners, [](const std::weak_ptr<DisplayObject>& w) {
        auto o = w.lock();
        return !o || !o->hasEventListener(Event::ENTER_FRAME);
    });
    // Iterates over a copy because a listener may register another object and make the vector
    // reallocate. Objects added this way wait for the next beat.
    auto listeners = impl_->frameListeners;
    for (auto& w : listeners) {
        if (auto o = w.lock()) {
            Event e(Event::ENTER_FRAME);
            o->dispatchEvent(e);
        }
    }
    // Read last, so changes made by this beat do not by themselves ask for another one.
    impl_->serialAfterTick = changeSerial();
}

bool Stage::needsBeat() const {
    // Objects that stopped listening stay in the list until a tick prunes them, so one more beat
    // may follow.
    return impl_->animating || !impl_->frameListeners.empty() || !impl_->pendingFrameListeners.empty() ||
           changeSerial() != impl_->serialAfterTick;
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
    // A drag started by a listener follows the pointer being dispatched; one started elsewhere,
    // from a timer for instance, follows the latest press.
    impl_->dragPointer = impl_->dispatching.value_or(impl_->lastPressed);
    impl_->dragBounds = bounds;
    impl_->dragOffset = {0, 0};
    if (!lockCenter && object->parent()) {
        Point p = object->parent()->globalToLocal({mouseX_, mouseY_});
        impl_->dragOffset = {p.x - object->x(), p.y - object->y()};
    }
}

void Stage::endDrag(const DisplayObject* object) {
    // Matching by identity keeps stopDrag on one object from ending another object's drag.
    if (impl_->dragged.lock().get() == object) impl_->dragged.reset();
}

void Stage::setBackdrop(std::shared_ptr<Image> tile, Point origin) {
    backdrop_ = std::move(tile);
    backdropOrigin_ = origin;
    markChanged();
}

}  // namespace rt
