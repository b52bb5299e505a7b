#pragma once

#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.h"
#include "runtime/render/Layer.h"

namespace rt {

class Container : public DisplayObject, public Layer {
  public:
    using Ptr = std::shared_ptr<DisplayObject>;

    Container() = default;
    // Children that outlive their container (something else holds them) lose their parent.
    ~Container() override;

    // Adding a child that has a parent moves it. Returns the child for chaining.
    Ptr addChild(Ptr child);
    Ptr addChildAt(Ptr child, int index);
    // Removing an object that is not a child is ignored.
    void removeChild(const DisplayObject* child);
    Ptr removeChildAt(int index);
    void removeChildren();
    void setChildIndex(const DisplayObject* child, int index);
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    Ptr getChildAt(int index) const;
    Ptr getChildByName(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<Ptr>& children() const { return children_; }
    bool contains(const DisplayObject* object) const;  // itself or a descendant

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // Top-most object under a stage point that takes pointer input, or nullptr.
    std::shared_ptr<DisplayObject> hitTarget(double stageX, double stageY);

    // A still layer: the renderer may compose the subtree once into one picture and show that
    // until anything inside it changes (then it is composed again, so keep it for layers that
    // seldom change inside), or invalidateCache() is called.
    void setCacheAsBitmap(bool on);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void invalidateCache();
    // Names this container's current content for the renderer's layer cache; never reused.
    std::uint64_t cacheKey() const override { return cacheKey_; }
    Rect layerBounds() const override { return getBounds(this); }
    void drawLayer(Renderer& renderer, const DrawState& state) const override;

  private:
    std::vector<Ptr> children_;
    bool mouseChildren_ = true;
    bool cacheAsBitmap_ = false;
    std::uint64_t cacheKey_ = nextCacheKey();
    static std::uint64_t nextCacheKey() {
        static std::uint64_t serial = 0;
        return ++serial;
    }
};

}  // namespace rt
