/*
 * Keeps listeners in one flat list and delivers events to those whose type matches. A dispatch
 * first fixes the path from the target up through its bubble parents, then delivers to each
 * dispatcher in turn until a listener stops propagation. The stop and prevented flags live in the
 * event and are not reset here, so a reused event carries them along.
 */
#include "runtime/event/EventDispatcher.h"

#include <algorithm>

namespace rt {

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    // The counter is shared by all dispatchers, so an id from another one matches nothing here.
    ListenerId id = nextId_++;
    listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener))});
    // Runs on every add, once the entry is stored.
    listenerAdded(type);
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    std::erase_if(listeners_, [id](const ListenerEntry& e) { return e.id == id; });
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(listeners_, [&type](const ListenerEntry& e) { return e.type == type; });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&type](const ListenerEntry& e) { return e.type == type; });
}

void EventDispatcher::deliver(Event& event) {
    // Sharing the function keeps it alive even if the listener removes itself while running.
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> snapshot;
    for (const ListenerEntry& e : listeners_)
        if (e.type == event.type()) snapshot.emplace_back(e.id, e.fn);
    event.currentTarget_ = this;
    for (auto& [id, fn] : snapshot) {
        bool stillRegistered = std::any_of(listeners_.begin(), listeners_.end(),
                                           [id = id](const ListenerEntry& e) { return e.id == id; });
        if (!stillRegistered) continue;
        (*fn)(event);
        if (event.immediateStopped_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Hold every dispatcher on the path alive: a listener may remove the target from its parent.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    std::vector<EventDispatcher*> path{this};
    // A dispatcher not owned by a shared_ptr locks to null and is not kept alive.
    if (auto self = weak_from_this().lock()) keep.push_back(self);
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
            path.push_back(p);
            if (auto s = p->weak_from_this().lock()) keep.push_back(s);
        }
    }
    event.target_ = this;
    for (EventDispatcher* d : path) {
        d->deliver(event);
        if (event.propagationStopped_) break;
    }
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles) {
    // Not cancelable, so preventDefault() has no effect and the result is always true.
    Event e(type, bubbles);
    return dispatchEvent(e);
}

}  // namespace rt
