#include "framework/SceneHost.h"

#include <stdexcept>

namespace formulary {

SceneHost& SceneHost::current() {
    if (current_ == nullptr) {
        throw std::logic_error("no engine is running a hook or handler");
    }
    return *current_;
}

}  // namespace formulary
