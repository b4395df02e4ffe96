#include <gtest/gtest.h>

#include "typeset/Formula.h"

namespace formulary::typeset {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
    const std::pair<std::string_view, int> table[] = {
        {"", 0},
        {"abc", 3},
        {"αβγ ≤ ∞", 7},
        {"⎛⎜⎝─│√∑∫", 8},        // drawing characters, some of ambiguous width: one column
        {"n\u0302z\u0304", 2},  // combining marks take no column
        {"F\u20D7", 1},         // nor does the combining arrow
        {"日本", 4},            // East Asian wide
        {"ＡＢ", 4},            // fullwidth forms
        {"😀", 2},
        {"a\u200Bb", 2},  // zero width space
        {"\x01\x7F", 0},  // control characters
        {"\xFF\xC3", 2},  // each malformed byte counts as one
        {"\xE2\x82", 2},  // a truncated sequence too
        {"ℝⁿ₀", 3},
    };
    for (const auto& [text, columns] : table) {
        SCOPED_TRACE(text);
        EXPECT_EQ(display_width(text), columns);
    }
}

}  // namespace
}  // namespace formulary::typeset
