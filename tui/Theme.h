#pragma once

#include <optional>
#include <string_view>

namespace formulary::tui {

// How the painter colours the screen. Auto follows the terminal's own colours and adds only
// colours that read on light and dark backgrounds alike; Light and Dark are chosen for one
// background; Mono uses no colour, only bold, dim and reverse.
enum class Theme { Auto, Light, Dark, Mono };

// The theme named by --theme (light, dark, mono, auto); none for any other name.
std::optional<Theme> theme_named(std::string_view name);

// With no --theme: Mono when NO_COLOR is set to anything but empty (no-color.org), else
// Auto.
Theme default_theme(const char* no_color);

}  // namespace formulary::tui
