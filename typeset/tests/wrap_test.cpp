#include <gtest/gtest.h>

#include "typeset/Formula.h"

namespace formulary::typeset {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, FillsLinesWordByWord) {
    EXPECT_EQ(wrap_text("The energy of a  photon\nis proportional to its frequency.", 20,
                        Charset::Unicode),
              (Lines{"The energy of a", "photon is", "proportional to its", "frequency."}));
}

TEST(WrapText, KeepsInlineMathWholeAndAttachedToPunctuation) {
    EXPECT_EQ(wrap_text("where $E = h\\nu$, the energy, and $\\lambda$.", 12, Charset::Unicode),
              (Lines{"where", "E = hν, the", "energy, and", "λ."}));
}

TEST(WrapText, TreatsEscapedAndUnmatchedDollarsAsText) {
    EXPECT_EQ(wrap_text("costs \\$5 or $x^2$ and $3", 80, Charset::Unicode),
              (Lines{"costs $5 or x² and $3"}));
    EXPECT_EQ(wrap_text("$\\$ \\frac{a}{b}$", 80, Charset::Unicode), (Lines{"$ (a/b)"}));
}

TEST(WrapText, BreaksAFormulaLongerThanALineAtItsSpaces) {
    EXPECT_EQ(wrap_text("see $a + b + c + d + e$ here", 9, Charset::Unicode),
              (Lines{"see", "a + b + c", "+ d + e", "here"}));
}

TEST(WrapText, BreaksALongFormulaOutsideItsBracketsFirst) {
    EXPECT_EQ(wrap_text(R"($\frac{4}{\pi} \sum_{k=1}^{\infty} \frac{\sin((2k - 1)x)}{2k - 1}$)", 26,
                        Charset::Unicode),
              (Lines{"(4/π) ∑ₖ₌₁^∞", "(sin((2k − 1)x))/(2k − 1)"}));
    EXPECT_EQ(break_drawn("f(a + b) g(c + d)", 14), (Lines{"f(a + b)", "g(c + d)"}));
}

TEST(WrapText, NeverBreaksANumberOrAValueFromItsUnit) {
    EXPECT_EQ(
        wrap_text(R"(so $F = 96\,485.332\,12\ \mathrm{C\,mol^{-1}} = 6.022 \times 10^{23}$ here)",
                  28, Charset::Unicode),
        (Lines{"so", "F = 96 485.332 12 C mol⁻¹ =", "6.022 × 10²³ here"}));
    // A value longer than a line is cut inside only where nothing else allows.
    EXPECT_EQ(wrap_text(R"($N = 6.022 \times 10^{23}\ \mathrm{mol^{-1}} + 1$)", 14, Charset::Ascii),
              (Lines{"N =", "6.022 x 10^23", "mol^(-1) + 1"}));
}

TEST(WrapText, CutsAWordLongerThanALineBetweenCharacters) {
    EXPECT_EQ(wrap_text("abcdefghij", 4, Charset::Unicode), (Lines{"abcd", "efgh", "ij"}));
    EXPECT_EQ(wrap_text("日本語", 3, Charset::Unicode), (Lines{"日", "本", "語"}));
    EXPECT_EQ(wrap_text("n\u0302n\u0302n\u0302", 2, Charset::Unicode),
              (Lines{"n\u0302n\u0302", "n\u0302"}));  // marks stay with their letter
}

TEST(WrapText, SpellsTextAndMathInAscii) {
    EXPECT_EQ(wrap_text("Ångström — $\\alpha \\le 2\\pi$ “quoted”", 80, Charset::Ascii),
              (Lines{"Angstrom -- alpha <= 2pi \"quoted\""}));
}

TEST(WrapText, GivesNoLinesForBlankTextAndAtLeastOneColumn) {
    EXPECT_EQ(wrap_text(" \n\t ", 10, Charset::Unicode), Lines{});
    EXPECT_EQ(wrap_text("ab c", 0, Charset::Unicode), (Lines{"a", "b", "c"}));
}

}  // namespace
}  // namespace formulary::typeset
