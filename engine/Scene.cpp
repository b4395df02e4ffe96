#include "engine/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace formulary {

Node* Scene::find_node(std::string_view id) const {
    auto found = nodes_by_id_.find(id);
    return found == nodes_by_id_.end() ? nullptr : found->second;
}

Node* Scene::find_page(std::string_view page_id) const {
    auto found = nodes_by_page_.find(page_id);
    return found == nodes_by_page_.end() ? nullptr : found->second;
}

ControllerRecord* Scene::find_controller(std::string_view id) const {
    auto found = controllers_by_id_.find(id);
    return found == controllers_by_id_.end() ? nullptr : found->second;
}

void Scene::reserve(std::size_t nodes, std::size_t controllers) {
    nodes_.reserve(nodes);
    nodes_by_id_.reserve(nodes);
    controllers_.reserve(controllers);
    controllers_by_id_.reserve(controllers);
}

Node& Scene::add_node(std::unique_ptr<Node> node) {
    Node& added = *nodes_.emplace_back(std::move(node));
    nodes_by_id_.emplace(added.id, &added);
    if (!added.page_id.empty()) {
        nodes_by_page_.emplace(added.page_id, &added);
    }
    added.index_path();
    return added;
}

ControllerRecord& Scene::add_controller(std::unique_ptr<ControllerRecord> record) {
    ControllerRecord& added = *controllers_.emplace_back(std::move(record));
    controllers_by_id_.emplace(added.id, &added);
    return added;
}

std::unique_ptr<Scene> Scene::detach(Node& subtree) {
    std::unordered_set<const Node*> moving;
    auto kept = std::make_unique<Scene>();
    for (auto& node : nodes_) {
        bool inside = node.get() == &subtree || (node->parent && moving.count(node->parent));
        if (inside) {
            moving.insert(node.get());
            nodes_by_id_.erase(node->id);
            nodes_by_page_.erase(node->page_id);
            kept->add_node(std::move(node));
        }
    }
    std::erase(nodes_, nullptr);
    for (auto& record : controllers_) {
        if (moving.count(record->node)) {
            controllers_by_id_.erase(record->id);
            kept->add_controller(std::move(record));
        }
    }
    std::erase(controllers_, nullptr);
    if (subtree.parent != nullptr) {
        std::erase(subtree.parent->children, &subtree);
        subtree.parent = nullptr;
    }
    for (const auto& node : kept->nodes()) {
        node->index_path();
    }
    return kept;
}

}  // namespace formulary
