#include "engine/Layout.h"

#include <algorithm>

namespace formulary {
namespace {

// Draw order is document order within each scene, kept scenes first; a node's place in it
// is its index in this list.
std::vector<const Node*> draw_order(const Engine& engine) {
    std::vector<const Node*> order;
    engine.for_each_node([&](const Node& node) { order.push_back(&node); });
    return order;
}

}  // namespace

std::vector<const Node*> visible_nodes(const Engine& engine) {
    std::vector<const Node*> visible;
    engine.for_each_node([&](const Node& node) {
        if (node.is_visible()) {
            visible.push_back(&node);
        }
    });
    return visible;
}

const Node* top_screen(const Engine& engine) {
    const Node* top = nullptr;
    engine.for_each_node([&](const Node& node) {
        if (is_covering(node.kind) && node.is_visible()) {
            top = &node;
        }
    });
    return top;
}

bool is_uncovered(const Engine& engine, const Node& node) {
    if (!node.is_visible()) {
        return false;
    }
    const Node* top = top_screen(engine);
    if (top == nullptr || top == &node) {
        return true;
    }
    auto order = draw_order(engine);
    auto place = [&](const Node* n) { return std::find(order.begin(), order.end(), n); };
    return place(&node) > place(top);
}

std::vector<const Node*> pressable_buttons(const Engine& engine) {
    std::vector<const Node*> buttons;
    const Node* top = top_screen(engine);
    bool past_top = top == nullptr;
    engine.for_each_node([&](const Node& node) {
        past_top |= &node == top;
        if (past_top && node.button && node.is_visible()) {
            buttons.push_back(&node);
        }
    });
    return buttons;
}

}  // namespace formulary
