#include "runtime/core/Services.h"

#include <atomic>

namespace rt {

namespace {
// Read by worker and audio threads that may outlive a test's runtime, hence atomic.
std::atomic<Services*> active = nullptr;
}  // namespace

Services* Services::current() {
    return active.load();
}

void Services::setCurrent(Services* services) {
    active = services;
}

}  // namespace rt
