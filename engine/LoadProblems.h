#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Diagnostic.h"

namespace formulary {

// The checks of a node, in the order its problems are listed. The scene object's own
// problems come first, as node 0: its unknown keys, then a missing root.
enum class NodeCheck : std::uint8_t {
    Itself,  // not an object; past the limit on nodes
    UnknownKey,
    Id,
    Active,
    DuplicateId,
    Page,
    Kind,
    Title,
    Base,
    Content,
    Controllers,
    Button,
    Children,
    Root,
};

// The checks of a controller, within its node's NodeCheck::Controllers.
enum class ControllerCheck : std::uint8_t {
    Itself,
    UnknownKey,
    Id,
    Class,
    UnknownClass,
    DuplicateId
};

// Where a problem of the tree stands in the list: nodes in document order, then the
// checks of each. Reading meets problems in the order of the file, where a node's children
// may come before its id, so each problem carries its place.
struct TreePlace {
    TreePlace(std::size_t node, NodeCheck check = NodeCheck::Itself, std::size_t item = 0,
              ControllerCheck controller_check = ControllerCheck::Itself, std::string key = {})
        : node(node),
          check(check),
          item(item),
          controller_check(controller_check),
          key(std::move(key)) {}

    bool operator<(const TreePlace& other) const;

    std::size_t node;  // 0: the scene object; nodes from 1, in document order
    NodeCheck check;
    std::size_t item;  // a content block or controller: its index in its array
    ControllerCheck controller_check;
    std::string key;  // unknown keys, which are listed in byte order
};

// The problems of building a scene, at most `most`, in the order docs/scene-format.md
// gives: the tree's, then those of binding names, which come after the whole tree is read.
class ProblemList {
public:
    explicit ProblemList(std::size_t most = 100) : most_(most) {}

    // Whether a problem at `place` would be kept: asked before its message is made, so
    // that a scene of a million faults costs no million messages.
    bool wants(const TreePlace& place) const;
    void add(TreePlace place, Diagnostic problem);

    // A problem of binding, in the order binding meets them.
    void add_binding(Diagnostic problem);
    // Whether the list holds as many problems as it keeps, so that no problem of binding
    // would be listed.
    bool full() const { return tree_.size() + bindings_.size() >= most_; }

    bool empty() const { return tree_.empty() && bindings_.empty(); }
    std::vector<Diagnostic> take() &&;

private:
    std::size_t most_;
    std::vector<std::pair<TreePlace, Diagnostic>> tree_;  // sorted by place
    std::vector<Diagnostic> bindings_;
};

}  // namespace formulary
