#include "engine/Content.h"

namespace formulary {

std::string_view kind_name(NodeKind kind) {
    switch (kind) {
        case NodeKind::Group:
            return "group";
        case NodeKind::Screen:
            return "screen";
        case NodeKind::Page:
            return "page";
        case NodeKind::Bar:
            return "bar";
        case NodeKind::List:
            return "list";
        case NodeKind::Button:
            return "button";
        case NodeKind::Text:
            return "text";
    }
    return "group";
}

bool is_covering(NodeKind kind) {
    return kind == NodeKind::Screen || kind == NodeKind::Page;
}

}  // namespace formulary
