#pragma once

#include <optional>
#include <string>

#include "runtime/core/Geometry.h"
#include "runtime/event/EventDispatcher.h"
#include "runtime/render/Renderer.h"
#include "runtime/time/Tweenable.h"

namespace rt {

class Container;
class Stage;

// Base of everything on the display tree. Objects are created with std::make_shared; a parent
// owns its children and a child knows its parent by a back pointer the parent clears.
class DisplayObject : public EventDispatcher, public Tweenable {
  public:
    DisplayObject() = default;
    ~DisplayObject() override;

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    double rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Size in the parent's space; setting it changes the scale (text fields resize their box).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // A whole-object colour tint: white parts take the colour, others are multiplied by it.
    void setTint(std::optional<Color> tint);
    const std::optional<Color>& tint() const { return tint_; }

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    Container* parent() const { return parent_; }
    Stage* stage() const;
    void removeFromParent();

    // Transform from local to parent coordinates, and from local to stage coordinates.
    Matrix matrix() const;
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Bounds of this object and its children in `space` (nullptr: own coordinates).
    Rect getBounds(const DisplayObject* space) const;
    // Bounding-box test in stage coordinates.
    bool hitTestObject(const DisplayObject& other) const;

    // Follow the pointer until stopDrag; `bounds` limits x and y in the parent's coordinates.
    void startDrag(bool lockCenter = false, std::optional<Rect> bounds = {});
    void stopDrag();

    // Own content (not children) in local coordinates.
    virtual Rect contentBounds() const { return {}; }
    // Draws own content; containers draw their children after this.
    virtual void draw(Renderer& renderer, const DrawState& state) const;
    // Draws this object and its subtree on top of `parent`'s state; skips invisible objects and
    // subtrees with alpha 0.
    void render(Renderer& renderer, const DrawState& parent) const;

    // Bumped by every visible change anywhere; the backends redraw only when it moved.
    static std::uint64_t changeSerial() { return changeSerial_; }
    static void markChanged() { ++changeSerial_; }
    // What this object shows has changed: the next frame is drawn, and every still layer holding
    // it composes itself again.
    void changed();

    double tweenValue(Property property) const override;
    void setTweenValue(Property property, double value) override;

  protected:
    EventDispatcher* bubbleParent() const override;
    void listenerAdded(const std::string& type) override;

  private:
    friend class Container;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    std::string name_;
    std::optional<Color> tint_;
    Container* parent_ = nullptr;
    static inline std::uint64_t changeSerial_ = 1;
    static inline int stillLayers_ = 0;  // containers cached as one picture, anywhere
};

}  // namespace rt
