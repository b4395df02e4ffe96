#include "tui/SceneView.h"

#include <algorithm>

#include "engine/Layout.h"

namespace formulary::tui {

const Node* enclosing_bar(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->parent) {
        if (n->kind == NodeKind::Bar) {
            return n;
        }
    }
    return nullptr;
}

SceneView view_scene(const Engine& engine) {
    SceneView view;
    view.top = top_screen(engine);
    std::vector<const Node*> visible = visible_nodes(engine);
    auto from =
        view.top == nullptr ? visible.begin() : std::find(visible.begin(), visible.end(), view.top);
    std::vector<const Node*> bars;
    for (auto it = from; it != visible.end(); ++it) {
        const Node* bar = enclosing_bar(**it);
        if (bar == nullptr) {
            view.body.push_back(*it);
        } else if (bar == *it) {
            bars.push_back(bar);
        }
    }
    view.bars.resize(bars.size());
    for (const Node* button : pressable_buttons(engine)) {
        if (const Node* bar = enclosing_bar(*button)) {
            auto at = std::find(bars.begin(), bars.end(), bar);
            if (at != bars.end()) {
                view.bars[static_cast<std::size_t>(at - bars.begin())].push_back(button);
            }
        }
    }
    return view;
}

}  // namespace formulary::tui
