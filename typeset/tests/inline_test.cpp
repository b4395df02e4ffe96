#include <gtest/gtest.h>

#include "typeset/Formula.h"
#include "typeset/tests/cases.h"

namespace formulary::typeset {
namespace {

TEST(InlineFormula, WritesEachConstructOnOneLine) {
    for (const cases::Inline& expected : cases::kInline) {
        SCOPED_TRACE(expected.latex);
        EXPECT_EQ(inline_formula(expected.latex, Charset::Unicode), expected.unicode);
        EXPECT_EQ(inline_formula(expected.latex, Charset::Ascii), expected.ascii);
    }
}

// What malformed input still shows: every part that can be drawn, in order.
TEST(InlineFormula, DrawsWhatItCanOfMalformedInput) {
    const std::pair<std::string_view, std::string_view> table[] = {
        {R"(\frac{a})", "a/"},
        {R"({x)", "x"},
        {R"(x})", "x"},
        {R"(\frac{1}{2}}})", "1/2"},
        {R"(\left( x)", "(x"},
        {R"(x \right))", "x)"},
        {R"(\begin{pmatrix} a & b)", "(a, b)"},
        {R"(\end{cases} x)", "x"},
        {R"(x^)", "x"},
        {R"(^2)", "²"},
        {R"(x^2^3)", "x²³"},
        {R"(\unknown{x})", "\\unknown x"},
        {R"(\sqrt[3)", "√[3"},
        {R"(x\)", "x\\"},
        {R"(\text{abc)", "abc"},
        {R"(\text{a $b})", "a b"},
        {R"($)", "$"},
        {"a\x01"
         "b\tc",
         "abc"},
        {"\xff x", "\xEF\xBF\xBDx"},
    };
    for (const auto& [latex, drawn] : table) {
        SCOPED_TRACE(latex);
        EXPECT_EQ(inline_formula(latex, Charset::Unicode), drawn);
    }
}

}  // namespace
}  // namespace formulary::typeset
