#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/event/Event.h"

namespace rt {

using ListenerId = std::uint64_t;

// Listeners run in registration order. A dispatch works on a snapshot, so listeners may add or
// remove listeners (or drop the target) while it runs: added ones wait for the next event, removed
// ones are skipped. Bubbling events then travel up `bubbleParent()`.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
  public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;

    // Returns false when a listener prevented the default.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type, bool bubbles = false);

    // A token that expires with this object: timers, tweens and loads started on behalf of an
    // object hold it, and do nothing once the object is gone.
    std::weak_ptr<void> lifetime() const { return token_; }

    // Wraps a callback so that it runs only while this object lives, and keeps the object alive
    // for the duration of the call (when it is owned by a shared_ptr).
    template <class F>
    auto guard(F fn) const {
        return
            [alive = std::weak_ptr<void>(token_), self = this, fn = std::move(fn)](auto&&... args) mutable {
                if (alive.expired()) return;
                auto keep = self->weak_from_this().lock();
                fn(std::forward<decltype(args)>(args)...);
            };
    }

  protected:
    // The next dispatcher a bubbling event visits; display objects return their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Called when the first listener of a type is added (the stage uses it for ENTER_FRAME).
    virtual void listenerAdded(const std::string& /*type*/) {}

  private:
    struct ListenerEntry {
        ListenerId id;
        std::string type;
        std::shared_ptr<Listener> fn;
    };
    void deliver(Event& event);

    std::vector<ListenerEntry> listeners_;
    std::shared_ptr<char> token_ = std::make_shared<char>();
    static inline ListenerId nextId_ = 1;
};

}  // namespace rt
