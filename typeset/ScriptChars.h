#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formulary::typeset {

// `text` written with Unicode superscript or subscript characters ("n+1" -> "ⁿ⁺¹"), or
// nothing when one of its characters has no such form. Spaces stay spaces.
std::optional<std::string> to_superscript(std::string_view text);
std::optional<std::string> to_subscript(std::string_view text);

// Text made only of primes (′ ″ ‴), which a superscript shows as they are: f′, y″.
bool is_primes(std::string_view text);

}  // namespace formulary::typeset
