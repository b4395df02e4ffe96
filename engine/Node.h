#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ControllerClass.h"
#include "framework/Panel.h"

namespace formulary {

struct Node;

// A controller placed in the scene: its instance, its class and the node it is attached to.
struct ControllerRecord {
    std::string id;
    const ControllerClass* type = nullptr;
    std::unique_ptr<ScreenController> instance;
    Node* node = nullptr;
    bool started = false;  // set when the start hook is called, so it runs once
};

// One pair of a button, resolved at load: a press calls `handler` on `target` with no
// look-up. A target destroyed by a scene change leaves the pair with a null target.
struct Binding {
    ControllerRecord* target = nullptr;
    const HandlerEntry* handler = nullptr;
    std::string target_id;  // for reports about a pair whose target is gone
};

struct Button {
    std::string label;
    std::vector<Binding> on_press;
};

// A node of the screen tree. The engine owns nodes; the app sees them as panels.
struct Node final : Panel {
    explicit Node(std::string node_id, bool active) : Panel(active), id(std::move(node_id)) {}

    // Visible when its own flag and every ancestor's flag are set.
    bool is_visible() const noexcept {
        for (const Node* n = this; n != nullptr; n = n->parent) {
            if (!n->is_active()) {
                return false;
            }
        }
        return true;
    }

    std::string id;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::vector<ControllerRecord*> controllers;
    std::optional<Button> button;
};

}  // namespace formulary
