#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/PageContent.h"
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
    Handler call = nullptr;
    const HandlerEntry* handler = nullptr;  // its name, for reports
    std::string target_id;                  // for reports about a pair whose target is gone
};

struct Button {
    std::string label;
    std::vector<Binding> on_press;
};

// A node of the screen tree. The engine owns nodes; the app sees them as panels.
struct Node final : Panel {
    explicit Node(std::string node_id, bool active) : Panel(active), id(std::move(node_id)) {}

    // Visible when its own flag and every ancestor's flag are set. The flags are read
    // through `path`, the node and its ancestors laid out side by side, so that a press's
    // check costs independent loads rather than a walk from parent to parent.
    bool is_visible() const noexcept {
        bool visible = true;
        for (const Panel* panel : path) {
            visible &= panel->is_active();
        }
        return visible;
    }

    // Sets `path` from the parent links; the tree's shape changes only when a scene is
    // built or a kept node leaves it.
    void index_path() {
        std::size_t depth = 0;
        for (const Node* n = this; n != nullptr; n = n->parent) {
            ++depth;
        }
        path.clear();
        path.reserve(depth);  // one allocation, not one for each time the path doubles
        for (const Node* n = this; n != nullptr; n = n->parent) {
            path.push_back(n);
        }
    }

    std::string id;
    std::string page_id;  // empty unless the scene gives one (is_page_id)
    NodeKind kind = NodeKind::Group;
    std::string title;
    PageContent content;
    // A base screen lies beneath the others by design (the home menu under an open
    // category): it is not left over when another screen covers it.
    bool base = false;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::vector<ControllerRecord*> controllers;
    std::optional<Button> button;
    std::vector<const Panel*> path;
};

}  // namespace formulary
