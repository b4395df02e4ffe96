#pragma once

#include "framework/NullReferenceError.h"
#include "framework/Panel.h"

namespace formulary {

// A controller's non-owning reference to a panel of the screen tree, or nothing. The scene
// binds it at load time; the app's code never assigns one.
class PanelRef;

// Kept out of line, so that a step compiles to a test and a store.
[[noreturn, gnu::cold]] void raise_unbound(const PanelRef& reference);

class PanelRef {
public:
    PanelRef() = default;
    PanelRef(const PanelRef&) = delete;
    PanelRef& operator=(const PanelRef&) = delete;

    // The one thing the app does to a panel. An unbound reference raises instead of
    // dereferencing null, so the engine can contain the failure at this step.
    void set_active(bool active) const {
        if (panel_ == nullptr) [[unlikely]] {
            raise_unbound(*this);
        }
        panel_->set_active(active);
    }

    bool is_bound() const noexcept { return panel_ != nullptr; }
    Panel* target() const noexcept { return panel_; }

    // For the engine's loader, and for unbinding a panel that a scene change destroyed.
    void bind(Panel* panel) noexcept { panel_ = panel; }

private:
    Panel* panel_ = nullptr;
};

// A step of a handler: one reference and one value.
inline void show(const PanelRef& reference) {
    reference.set_active(true);
}
inline void hide(const PanelRef& reference) {
    reference.set_active(false);
}

}  // namespace formulary
