#include "engine/SceneParts.h"

namespace formulary {

std::string_view type_name(JsonType type) {
    switch (type) {
        case JsonType::Object:
            return "an object";
        case JsonType::Array:
            return "an array";
        case JsonType::String:
            return "a string";
        case JsonType::Boolean:
            return "a boolean";
        case JsonType::Null:
            return "null";
        case JsonType::Number:
            break;
    }
    return "a number";
}

std::string wrong_type(std::string_view what, JsonType expected, JsonType given) {
    std::string message(what);
    message.append(" must be ").append(type_name(expected)).append(", not ");
    return message.append(type_name(given));
}

std::string SceneParts::pointer(std::size_t node) const {
    const ReadNode& read = nodes[node];
    if (read.parent == none) {
        return "/root";
    }
    return pointer(read.parent) + "/children/" + std::to_string(read.place);
}

}  // namespace formulary
