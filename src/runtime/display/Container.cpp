/*
 * Keeps the ordered child list of the display tree, with the last child in front. Adding and
 * removing keep the list and each child's parent pointer in step, take a new cache key, and tell
 * the moved subtree when it joins or leaves the stage. Those events run listeners that may alter
 * the tree in the middle of a call, so the code holds references and looks things up again
 * afterwards. Drawing walks the list forwards and hit testing backwards, so the object seen on top
 * is found first.
 */
#include "runtime/display/Container.h"

#include <algorithm>

#include "runtime/display/Stage.h"

namespace rt {

namespace {

// Tells the object first and then its descendants, each parent before its children.
void dispatchToSubtree(const std::shared_ptr<DisplayObject>& object, const char* type) {
    Event e(type);
    object->dispatchEvent(e);
    if (auto c = std::dynamic_pointer_cast<Container>(object)) {
        auto children = c->children();  // listeners may change the list
        for (auto& child : children) dispatchToSubtree(child, type);
    }
}

// Tests only the object's own content bounds, in its own coordinates; children are left to the
// callers.
bool containsPoint(const DisplayObject& object, Point stagePoint) {
    Point local = object.globalToLocal(stagePoint);
    return object.contentBounds().contains(local.x, local.y);
}

// Any visible content of the subtree under the point, whatever its mouse flags.
bool subtreeHit(const DisplayObject& object, Point p) {
    if (!object.visible()) return false;
    if (containsPoint(object, p)) return true;
    if (auto* c = dynamic_cast<const Container*>(&object)) {
        for (const auto& child : c->children())
            if (subtreeHit(*child, p)) return true;
    }
    return false;
}

// Finds the front-most target in a subtree. Children are tried before the object itself, and one
// that ignores the mouse can still have children that are hit. With mouseChildren off the whole
// subtree acts as one target: a hit on any visible part gives the container, whatever the flags of
// the part.
std::shared_ptr<DisplayObject> hit(const std::shared_ptr<DisplayObject>& object, Point p) {
    if (!object->visible()) return nullptr;
    auto* c = dynamic_cast<Container*>(object.get());
    if (c) {
        if (!c->mouseChildren()) return c->mouseEnabled() && subtreeHit(*c, p) ? object : nullptr;
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (auto found = hit(*it, p)) return found;
        }
    }
    if (object->mouseEnabled() && containsPoint(*object, p)) return object;
    return nullptr;
}

}  // namespace

Container::~Container() {
    // Takes back the count made by setCacheAsBitmap, which would otherwise still include this
    // container.
    if (cacheAsBitmap_) --stillLayers_;
    for (auto& child : children_) child->parent_ = nullptr;
}

Container::Ptr Container::addChild(Ptr child) {
    return addChildAt(std::move(child), numChildren());
}

Container::Ptr Container::addChildAt(Ptr child, int index) {
    if (!child || child.get() == this) return child;
    // The listeners called below may take this container out of the tree that owns it.
    auto keep = weak_from_this().lock();
    if (child->parent_ == this) {
        // A child already here is only reordered, without stage events. The list does not grow, so
        // the last valid index is one less than for an insertion.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped after the removal above, whose listeners may have changed the length of this list.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    cacheKey_ = nextCacheKey();
    changed();
    // Sent once the child is in the list with its parent set, so listeners find it in its new
    // place.
    if (stage()) dispatchToSubtree(child, Event::ADDED_TO_STAGE);
    return child;
}

void Container::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    if (i >= 0) removeChildAt(i);
}

Container::Ptr Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    auto keep = weak_from_this().lock();
    Ptr child = children_[index];
    // Sent while the child is still attached, so listeners can still reach its parent and the
    // stage.
    if (stage()) dispatchToSubtree(child, Event::REMOVED_FROM_STAGE);
    // A listener above may already have moved the child.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        cacheKey_ = nextCacheKey();
        changed();
    }
    return child;
}

void Container::removeChildren() {
    // Holds this container through the whole loop, as a listener called by one removal could drop
    // its last other owner.
    auto keep = weak_from_this().lock();
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

void Container::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    // The index is the place the child has in the finished list: moving a in [a, b, c] to 2 first
    // leaves [b, c] and then gives [b, c, a].
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    Ptr keep = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    cacheKey_ = nextCacheKey();
    changed();
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

Container::Ptr Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

Container::Ptr Container::getChildByName(const std::string& name) const {
    // With equal names the first in the list, the one furthest back, is returned.
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

bool Container::contains(const DisplayObject* object) const {
    // Climbs from the object through its parents, which takes as many steps as it is deep rather
    // than a search of the subtree; null gives false.
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

void Container::setCacheAsBitmap(bool on) {
    if (cacheAsBitmap_ == on) return;
    cacheAsBitmap_ = on;
    stillLayers_ += on ? 1 : -1;
    // A new key on either switch, so a picture composed under the old one no longer matches.
    invalidateCache();
}

void Container::invalidateCache() {
    cacheKey_ = nextCacheKey();
    changed();
}

std::shared_ptr<DisplayObject> Container::hitTarget(double stageX, double stageY) {
    Point p{stageX, stageY};
    const auto& kids = children_;
    // Starts at the children, so this container is never the answer itself and its own mouse flags
    // are not asked.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto found = hit(*it, p)) return found;
    }
    return nullptr;
}

void Container::drawLayer(Renderer& renderer, const DrawState& state) const {
    for (const auto& child : children_) child->render(renderer, state);
}

}  // namespace rt
