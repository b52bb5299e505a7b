#pragma once

namespace rt {

// What a tween animates: a display object's position, scale and alpha, read and set by property.
class Tweenable {
  public:
    enum Property { x, y, scaleX, scaleY, alpha, propertyCount };
    virtual double tweenValue(Property property) const = 0;
    virtual void setTweenValue(Property property, double value) = 0;

  protected:
    ~Tweenable() = default;
};

}  // namespace rt
