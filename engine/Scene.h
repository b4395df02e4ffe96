#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace formulary {

// A loaded screen tree with its controllers. It owns every node and every controller;
// nodes are kept in document order (a parent before its children, siblings in order).
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node* root() const { return nodes_.empty() ? nullptr : nodes_.front().get(); }
    std::span<const std::unique_ptr<Node>> nodes() const { return nodes_; }
    std::span<const std::unique_ptr<ControllerRecord>> controllers() const { return controllers_; }

    Node* find_node(std::string_view id) const;
    Node* find_page(std::string_view page_id) const;
    ControllerRecord* find_controller(std::string_view id) const;

    // Building, for the loader and for moving kept nodes between scenes. Nodes must be
    // added in document order.
    // Room for `nodes` nodes and `controllers` controllers, so that a loader which knows
    // how many it will add fills the look-up tables without growing them on the way.
    void reserve(std::size_t nodes, std::size_t controllers);
    Node& add_node(std::unique_ptr<Node> node);
    ControllerRecord& add_controller(std::unique_ptr<ControllerRecord> record);

    // Moves `subtree` (a node of this scene, its descendants and their controllers) out of
    // this scene into a scene of its own, whose root it becomes.
    std::unique_ptr<Scene> detach(Node& subtree);

private:
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<std::unique_ptr<ControllerRecord>> controllers_;
    std::unordered_map<std::string_view, Node*> nodes_by_id_;
    std::unordered_map<std::string_view, Node*> nodes_by_page_;
    std::unordered_map<std::string_view, ControllerRecord*> controllers_by_id_;
};

}  // namespace formulary
