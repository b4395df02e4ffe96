#pragma once

#include <string>
#include <vector>

#include "engine/Scene.h"

namespace formulary::test {

// Everything a loaded scene holds, a line per node: its fields and flags, its place in the
// tree, its content, its controllers with their bound references and texts, and its
// button's pairs. Two scenes with equal lines are the same to the engine.
inline std::vector<std::string> scene_state(const Scene& scene) {
    // Appended piece by piece: chains of + on strings make g++ -O3 warn falsely of
    // overlapping copies.
    std::vector<std::string> lines;
    for (const auto& node : scene.nodes()) {
        std::string line = node->id;
        line.append(" page=").append(node->page_id);
        line.append(" kind=").append(kind_name(node->kind));
        line.append(" title=").append(node->title);
        line.append(node->is_active() ? " active" : " inactive");
        line.append(node->base ? " base" : "");
        line.append(" parent=").append(node->parent ? node->parent->id : "-");
        line.append(" children=");
        for (const Node* child : node->children) {
            line.append(child->id).append(",");
        }
        for (const Block& block : node->content) {
            line.append(" block=").append(std::to_string(static_cast<int>(block.type)));
            line.append(":").append(block.text).append("@").append(block.source);
            line.append("#").append(block.check);
            for (const auto& row : block.rows) {
                line.append(" |");
                for (const std::string& cell : row) {
                    line.append(cell).append("|");
                }
            }
        }
        for (const ControllerRecord* record : node->controllers) {
            line.append(" controller=").append(record->id).append(":").append(record->type->name);
            for (const ReferenceField& field : record->type->references) {
                const Panel* target = field.get(*record->instance).target();
                line.append(" ").append(field.name).append("->");
                line.append(target ? static_cast<const Node*>(target)->id : "-");
            }
            for (const TextField& field : record->type->texts) {
                line.append(" ")
                    .append(field.name)
                    .append("=")
                    .append(field.get(*record->instance));
            }
        }
        if (node->button) {
            line.append(" button=").append(node->button->label);
            for (const Binding& pair : node->button->on_press) {
                line.append(" ").append(pair.target->id).append(".").append(pair.handler->name);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace formulary::test
