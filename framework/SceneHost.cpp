#include "framework/SceneHost.h"

#include <stdexcept>

namespace formulary {
namespace {

// Hooks and handlers run on one thread, the engine's.
SceneHost* current_host = nullptr;

}  // namespace

SceneHost& SceneHost::current() {
    if (current_host == nullptr) {
        throw std::logic_error("no engine is running a hook or handler");
    }
    return *current_host;
}

HostScope::HostScope(SceneHost& host) noexcept : previous_(current_host) {
    current_host = &host;
}

HostScope::~HostScope() {
    current_host = previous_;
}

}  // namespace formulary
