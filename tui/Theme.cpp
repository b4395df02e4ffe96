#include "tui/Theme.h"

namespace formulary::tui {

std::optional<Theme> theme_named(std::string_view name) {
    if (name == "auto") {
        return Theme::Auto;
    }
    if (name == "light") {
        return Theme::Light;
    }
    if (name == "dark") {
        return Theme::Dark;
    }
    if (name == "mono") {
        return Theme::Mono;
    }
    return std::nullopt;
}

Theme default_theme(const char* no_color) {
    return no_color != nullptr && *no_color != '\0' ? Theme::Mono : Theme::Auto;
}

}  // namespace formulary::tui
