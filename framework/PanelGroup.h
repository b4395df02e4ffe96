#pragma once

#include <initializer_list>
#include <span>

#include "framework/PanelRef.h"

namespace formulary {

// Several references that a handler sets together, in their declared order.
using PanelGroup = std::span<const PanelRef* const>;

// One step per panel of `group`, in order: shown if it is among `shown`, hidden otherwise.
inline void show_only(PanelGroup group, std::initializer_list<const PanelRef*> shown) {
    for (const PanelRef* panel : group) {
        bool is_shown = false;
        for (const PanelRef* s : shown) {
            is_shown |= s == panel;
        }
        panel->set_active(is_shown);
    }
}

// One step per panel of `group`, in order, each hiding its panel.
inline void hide_all(PanelGroup group) {
    for (const PanelRef* panel : group) {
        hide(*panel);
    }
}

}  // namespace formulary
