#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "framework/ControllerClass.h"

namespace formulary {

// The types of JSON values, as messages name them.
enum class JsonType { Object, Array, String, Boolean, Null, Number };

// "an object", "a string", "null", ...
std::string_view type_name(JsonType type);

// "\"active\" must be a boolean, not a string", for `what` given as `given`.
std::string wrong_type(std::string_view what, JsonType expected, JsonType given);

// A scene as reading leaves it: every node made, in document order, with what it holds
// that can only be bound once the whole scene is read (references to nodes anywhere,
// pairs naming controllers anywhere, ids that must be unique).
struct SceneParts {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // A member of "refs" or "values": its field and its value, when that is a string.
    struct Member {
        std::string field;
        JsonType type = JsonType::String;
        std::string value;
    };

    struct Controller {
        std::size_t index = 0;  // in its node's "controllers"
        std::string id;
        bool has_id_key = false;
        bool id_is_valid = false;
        bool has_class_key = false;
        const ControllerClass* type = nullptr;  // the class, when it is known
        std::optional<JsonType> refs_refused;   // "refs" given as anything but an object
        std::optional<JsonType> values_refused;
        std::vector<Member> refs;
        std::vector<Member> values;
    };

    struct Pair {
        bool well_formed = true;
        std::size_t parts = 0;
        std::string controller;
        std::string handler;
    };

    struct Button {
        std::vector<std::string> unknown_keys;
        std::optional<JsonType> label_refused;
        std::optional<JsonType> on_press_refused;
        std::vector<Pair> pairs;
    };

    struct ReadNode {
        std::unique_ptr<Node> node;
        std::size_t parent = none;  // in `nodes`; none for the root
        std::size_t place = 0;      // in its parent's "children"
        std::size_t visit = 0;      // its place in document order among the problems
        bool has_id_key = false;
        bool id_is_valid = false;
        bool has_button_key = false;
        std::optional<NodeKind> kind;  // given, and one of the kinds
        std::vector<Controller> controllers;
        std::unique_ptr<Button> button;
    };

    std::vector<ReadNode> nodes;

    // The JSON pointer of a node read, for problems found after reading.
    std::string pointer(std::size_t node) const;
};

}  // namespace formulary
