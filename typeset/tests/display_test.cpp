#include <gtest/gtest.h>

#include "typeset/Formula.h"
#include "typeset/tests/cases.h"

namespace formulary::typeset {
namespace {

void expect_drawings(const std::vector<cases::Display>& table, Charset charset) {
    for (const cases::Display& expected : table) {
        SCOPED_TRACE(expected.latex);
        const Picture picture = layout_formula(expected.latex, charset, 0);
        EXPECT_EQ(picture.rows, expected.rows);
        EXPECT_EQ(picture.baseline, expected.baseline);
    }
}

TEST(DisplayFormula, DrawsEachConstructInUnicode) {
    expect_drawings(cases::kUnicodeDisplay, Charset::Unicode);
}

TEST(DisplayFormula, DrawsEachConstructInAscii) {
    expect_drawings(cases::kAsciiDisplay, Charset::Ascii);
}

struct Limited {
    std::string_view why;
    std::string_view latex;
    int max_width;
    std::vector<std::string> unicode;
    std::vector<std::string> ascii;
};

// clang-format off
const Limited kLimited[] = {
    {"breaks before operators, indented past the relation",
     R"(E = mc^2 + a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7)", 20,
     {"E = mc² + a₁ + a₂ ",
      "    + a₃ + a₄ + a₅",
      "    + a₆ + a₇     "},
     {"E = mc^2 + a_1 + a_2",
      "    + a_3 + a_4     ",
      "    + a_5 + a_6     ",
      "    + a_7           "}},
    {"aligns relations under the first, a blank row between tall lines",
     R"(f(x) = a + b = c + d = \frac{1}{2})", 14,
     {"f(x) = a + b",
      "            ",
      "     = c + d",
      "            ",
      "       1    ",
      "     = ─    ",
      "       2    "},
     {"f(x) = a + b",
      "            ",
      "     = c + d",
      "            ",
      "       1    ",
      "     = -    ",
      "       2    "}},
    {"writes a fraction inline, to break it, when its bar is wider than the line",
     R"(\frac{a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7 + a_8}{b_1 + b_2})", 25,
     {"(a₁ + a₂ + a₃ + a₄ + a₅",
      "  + a₆ + a₇ + a₈)/     ",
      "  (b₁ + b₂)            "},
     {"(a_1 + a_2 + a_3 + a_4",
      "  + a_5 + a_6 + a_7   ",
      "  + a_8)/(b_1 + b_2)  "}},
    {"returns the narrowest drawing when nothing fits",
     R"(\frac{abcdefghij}{k})", 5,
     {"abcdefghij",
      "──────────",
      "    k     "},
     {"abcdefghij",
      "----------",
      "    k     "}},
    {"moves a condition after \\qquad whole to a line of its own",
     R"(\ln(xy) = \ln x + \ln y \qquad x > 0, y > 0)", 22,
     {"ln(xy) = ln x + ln y",
      "    x > 0, y > 0    "},
     {"ln(xy) = ln x + ln y",
      "    x > 0, y > 0    "}},
    {"breaks outside brackets before it breaks inside them",
     R"(\cos(\alpha + \beta) = \cos\alpha\cos\beta - \sin\alpha\sin\beta)", 28,
     {"cos(α + β) = cos α cos β  ",
      "             − sin α sin β"},
     {"cos(alpha + beta)     ",
      "  = cos alpha cos beta",
      "  - sin alpha sin beta"}},
    {"counts a relation inside brackets as deeper than one outside",
     R"(P(X > t + s \mid X > s) = P(X > t) \qquad s, t \ge 0)", 20,
     {"P(X > t + s ∣ X > s)",
      "  = P(X > t)        ",
      "    s, t ≥ 0        "},
     {"P(X > t + s | X > s)",
      "  = P(X > t)        ",
      "    s, t >= 0       "}},
    {"counts absolute bars as brackets",
     R"(|A \cup B| = |A| + |B| - |A \cap B|)", 22,
     {"|A ∪ B| = |A| + |B|",
      "          − |A ∩ B|"},
     {"|A cup B| = |A| + |B|",
      "  - |A cap B|        "}},
    {"breaks inside \\left ... \\right when it must, its brackets as tall as all it holds",
     R"(\sin\left(\frac{a}{2} + b + c + d + e + f + g\right) = h)", 24,
     {"    ⎛a                ",
      "sin ⎜─ + b + c + d + e",
      "    ⎝2                ",
      "                      ",
      "         ⎞            ",
      "  + f + g⎟ = h        ",
      "         ⎠            "},
     {"    /a                ",
      "sin |- + b + c + d + e",
      "    \\2                ",
      "                      ",
      "         \\            ",
      "  + f + g| = h        ",
      "         /            "}},
    {"breaks at the \\quad between relations, never inside one",
     R"(\sin(-x) = -\sin x, \quad \cos(-x) = \cos x, \quad \tan(-x) = -\tan x)", 30,
     {"sin(−x) = −sin x,",
      "cos(−x) = cos x, ",
      "tan(−x) = −tan x "},
     {"sin(-x) = -sin x,",
      "cos(-x) = cos x, ",
      "tan(-x) = -tan x "}},
    {"never breaks a number, a value from its unit, or from its power of ten",
     R"(F = 96\,485.332\,12\ \mathrm{C\,mol^{-1}} = 6.022\,140\,76 \times 10^{23}\ \mathrm{mol^{-1}})", 30,
     {"F = 96 485.332 12 C mol⁻¹    ",
      "  = 6.022 140 76 × 10²³ mol⁻¹"},
     {"F = 96 485.332 12 C mol^(-1)   ",
      "= 6.022 140 76 x 10^23 mol^(-1)"}},
    {"indents less rather than write a tall right-hand side inline",
     R"(\mathrm{Area}_{\mathrm{total}} = x + \frac{a + b + c + d + e + f}{2})", 30,
     {"Areaₜₒₜₐₗ = x              ",
      "                           ",
      "      a + b + c + d + e + f",
      "    + ─────────────────────",
      "                2          "},
     {"Area_(total) = x           ",
      "                           ",
      "      a + b + c + d + e + f",
      "    + ---------------------",
      "                2          "}},
    {"breaks a row of an aligned formula",
     R"(\begin{aligned} s &= a + b + c + d + e + f + g \\ t &= u \end{aligned})", 20,
     {"s = a + b + c + d",
      "    + e + f + g  ",
      "t = u            "},
     {"s = a + b + c + d",
      "    + e + f + g  ",
      "t = u            "}},
    {"puts each condition of cases too wide under its value",
     R"(\begin{cases} x^2 + 2x + 1 & x \ge 0 \\ -x & x < 0 \end{cases})", 16,
     {"⎧x² + 2x + 1",
      "⎨  x ≥ 0    ",
      "⎪−x         ",
      "⎩  x < 0    "},
     {"/x^2 + 2x + 1",
      "<  x >= 0    ",
      "|-x          ",
      "\\  x < 0     "}},
    {"breaks between factors only where no operator can",
     R"(\frac{n!}{k_1!\,k_2!} x_1^{k_1} x_2^{k_2} x_3^{k_3})", 20,
     {"  n!             ",
      "─────── x₁^(k₁)  ",
      "k₁! k₂!          ",
      "                 ",
      "  x₂^(k₂) x₃^(k₃)"},
     {"   n!              ",
      "--------- x_1^(k_1)",
      "k_1! k_2!          ",
      "                   ",
      "  x_2^(k_2)        ",
      "                   ",
      "  x_3^(k_3)        "}},
    {"breaks after the slash when a value with its power of ten offers no other break",
     R"(c = \frac{6 \times 10^{-3}}{9 \times 10^{-3}\,x + 1})", 16,
     {"c               ",
      "                ",
      "     6 × 10⁻³   ",
      "= ──────────────",
      "  9 × 10⁻³ x + 1"},
     {"c               ",
      "= (6 x 10^(-3))/",
      "(9 x 10^(-3) x  ",
      "+ 1)            "}},
    {"breaks between terms rather than inside a product",
     R"(A = 0.75 \times 34.96 + 0.24 \times 36.96)", 24,
     {"A = 0.75 × 34.96  ",
      "    + 0.24 × 36.96"},
     {"A = 0.75 x 34.96  ",
      "    + 0.24 x 36.96"}},
    {"breaks at a product's signs rather than leave a line of one symbol",
     R"(W = -1\ \mathrm{mol} \times 8.314\ \mathrm{J\,K^{-1}} \times 300\ \mathrm{K})", 20,
     {"W = −1 mol       ",
      "    × 8.314 J K⁻¹",
      "    × 300 K      "},
     {"W = -1 mol          ",
      "    x 8.314 J K^(-1)",
      "    x 300 K         "}},
    {"keeps one line without a limit",
     R"(a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p)", 0,
     {"a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p"},
     {"a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p"}},
};
// clang-format on

TEST(DisplayFormula, FitsTheWidthGiven) {
    for (const Limited& expected : kLimited) {
        SCOPED_TRACE(expected.why);
        EXPECT_EQ(layout_formula(expected.latex, Charset::Unicode, expected.max_width).rows,
                  expected.unicode);
        EXPECT_EQ(layout_formula(expected.latex, Charset::Ascii, expected.max_width).rows,
                  expected.ascii);
    }
}

}  // namespace
}  // namespace formulary::typeset
