/*
 * Implements the state, geometry and drawing shared by objects on the display tree. Setters pass
 * through assign, so a real change requests a new frame and makes caching ancestors recompose.
 * matrix() underlies the rest: multiplied up the parent chain it gives stage coordinates, and
 * applied on the way down it gives bounds and the state for render. Dragging and frame listening
 * are handed to the Stage.
 */
#include "runtime/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "runtime/core/Services.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {
// Equal values return early, so repeating a setter call neither bumps the change serial nor makes
// a cached layer compose again.
template <class T>
bool assign(DisplayObject& self, T& field, T value) {
    if (field == value) return false;
    field = value;
    self.changed();
    return true;
}
}  // namespace

DisplayObject::~DisplayObject() = default;

void DisplayObject::changed() {
    markChanged();
    // With no cached container anywhere the climb is skipped, which keeps setters cheap. It starts
    // at the parent, so a cached container keeps its picture when its own position or alpha
    // changes.
    if (stillLayers_ == 0) return;
    for (Container* layer = parent_; layer; layer = layer->parent_)
        if (layer->cacheAsBitmap()) layer->invalidateCache();
}

void DisplayObject::setX(double v) {
    assign(*this, x_, v);
}
void DisplayObject::setY(double v) {
    assign(*this, y_, v);
}
void DisplayObject::setScaleX(double v) {
    assign(*this, scaleX_, v);
}
void DisplayObject::setScaleY(double v) {
    assign(*this, scaleY_, v);
}
void DisplayObject::setRotation(double degrees) {
    // Brings the angle into the range above -180 up to 180: 270 becomes -90, and both 540 and -180
    // become 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    assign(*this, rotation_, r);
}
void DisplayObject::setAlpha(double v) {
    assign(*this, alpha_, std::clamp(v, 0.0, 1.0));
}
void DisplayObject::setVisible(bool v) {
    assign(*this, visible_, v);
}
void DisplayObject::setTint(std::optional<Color> tint) {
    assign(*this, tint_, tint);
}

Matrix DisplayObject::matrix() const {
    double rad = rotation_ * std::numbers::pi / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    // Scale acts first, then rotation, then the offset: with scaleX 2 and rotation 90 the first
    // pair is (0, 2), so the local x axis points down at double length.
    return {c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x_, y_};
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const {
    return concatenatedMatrix().apply(p);
}
Point DisplayObject::globalToLocal(Point p) const {
    return concatenatedMatrix().inverted().apply(p);
}

// Works in the object's own coordinates and leaves its own matrix to the caller. Hidden children
// count too.
static Rect subtreeBounds(const DisplayObject& object) {
    Rect r = object.contentBounds();
    if (auto* c = dynamic_cast<const Container*>(&object)) {
        for (const auto& child : c->children()) r = r.united(child->matrix().mapRect(subtreeBounds(*child)));
    }
    return r;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Rect local = subtreeBounds(*this);
    if (space == this) return local;
    // The two spaces are related through the root, so `space` need not be an ancestor but must
    // share the tree. A null space yields root coordinates, which hitTestObject relies on.
    Matrix toGlobal = concatenatedMatrix();
    if (!space) return toGlobal.mapRect(local);
    return (space->concatenatedMatrix().inverted() * toGlobal).mapRect(local);
}

double DisplayObject::width() const {
    return matrix().mapRect(subtreeBounds(*this)).w;
}
double DisplayObject::height() const {
    return matrix().mapRect(subtreeBounds(*this)).h;
}

void DisplayObject::setWidth(double w) {
    // The size before scaling: content 50 wide set to 100 gets scaleX 2. Empty content offers no
    // ratio and keeps its scale.
    double natural = subtreeBounds(*this).w;
    if (natural > 0) setScaleX(w / natural);
}

void DisplayObject::setHeight(double h) {
    double natural = subtreeBounds(*this).h;
    if (natural > 0) setScaleY(h / natural);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

double DisplayObject::tweenValue(Property property) const {
    switch (property) {
        case Property::x:
            return x_;
        case Property::y:
            return y_;
        case Property::scaleX:
            return scaleX_;
        case Property::scaleY:
            return scaleY_;
        default:
            return alpha_;
    }
}

// Goes through the setters so that tweened values are clamped and tracked like direct ones. The
// default case means alpha and must match tweenValue.
void DisplayObject::setTweenValue(Property property, double value) {
    switch (property) {
        case Property::x:
            setX(value);
            break;
        case Property::y:
            setY(value);
            break;
        case Property::scaleX:
            setScaleX(value);
            break;
        case Property::scaleY:
            setScaleY(value);
            break;
        default:
            setAlpha(value);
            break;
    }
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

static Stage* dragStage(const DisplayObject& object) {
    // An object that is off the tree falls back to the running app's stage.
    if (Stage* s = object.stage()) return s;
    return Services::current() ? &Services::current()->stage() : nullptr;
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rect> bounds) {
    if (Stage* s = dragStage(*this)) s->beginDrag(this, lockCenter, bounds);
}

void DisplayObject::stopDrag() {
    if (Stage* s = dragStage(*this)) s->endDrag(this);
}

void DisplayObject::draw(Renderer&, const DrawState&) const {}

void DisplayObject::render(Renderer& renderer, const DrawState& parent) const {
    if (!visible_ || alpha_ <= 0) return;
    // Alpha multiplies down the tree, 0.5 inside 0.5 giving 0.25, while an object's own tint
    // replaces the inherited one.
    DrawState state{parent.matrix * matrix(), parent.alpha * alpha_, tint_ ? tint_ : parent.tint};
    draw(renderer, state);
    if (auto* c = dynamic_cast<const Container*>(this)) {
        // The cached picture stands in for the children; when drawCached returns false they are
        // drawn one by one.
        if (c->cacheAsBitmap() && renderer.drawCached(*c, state)) return;
        for (const auto& child : c->children()) child->render(renderer, state);
    }
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

void DisplayObject::listenerAdded(const std::string& type) {
    if (type == Event::ENTER_FRAME && Services::current())
        Services::current()->stage().registerFrameListener(this);
}

}  // namespace rt
