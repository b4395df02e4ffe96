#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/Quoting.h"

namespace formulary {

// The keys each kind of object of a scene file may hold; any other key is refused, so that
// a misspelt key is an error rather than a setting silently ignored.
inline constexpr std::string_view scene_keys[] = {"root"};
inline constexpr std::string_view node_keys[] = {"id",     "page",    "active",  "kind",
                                                 "title",  "base",    "content", "controllers",
                                                 "button", "children"};
inline constexpr std::string_view controller_keys[] = {"id", "class", "refs", "values"};
inline constexpr std::string_view button_keys[] = {"label", "onPress"};

// An id is 1 to 256 bytes with no ASCII space and no control character (C0, DEL, C1):
// ids are printed by the tools, and a control character there would reach the terminal.
bool is_valid_id(std::string_view id);

// " (names are case-sensitive: did you mean "four_Btn"?)" when `name` differs from one of
// `known` only in the case of ASCII letters; empty otherwise.
template <class Names>
std::string case_hint(std::string_view name, const Names& known) {
    auto same_ignoring_case = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const auto& candidate : known) {
        std::string_view k = candidate;
        if (same_ignoring_case(k, name)) {
            return " (names are case-sensitive: did you mean \"" + std::string(k) + "\"?)";
        }
    }
    return "";
}

// A key as one step of a JSON pointer: quoted (escaped and shortened) as any input a message
// shows, with "~" and "/" written "~0" and "~1".
std::string pointer_step(std::string_view key);

}  // namespace formulary
