#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "typeset/Formula.h"
#include "typeset/Layout.h"
#include "typeset/Parser.h"
#include "typeset/tests/cases.h"

namespace formulary::typeset {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Well-formed UTF-8 without control characters: safe to hand to the terminal.
bool is_clean_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xC2) || byte > 0xF4 ||
            at + length > text.size()) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

void expect_sound_picture(const Picture& picture, Charset charset) {
    ASSERT_FALSE(picture.rows.empty());
    EXPECT_GE(picture.baseline, 0);
    EXPECT_LT(picture.baseline, static_cast<int>(picture.rows.size()));
    for (const std::string& row : picture.rows) {
        EXPECT_EQ(display_width(row), picture.width) << row;
        EXPECT_TRUE(charset == Charset::Ascii ? is_ascii(row) : is_clean_utf8(row)) << row;
    }
}

// Everything the library offers, on one input; each result must be sound.
void exercise(std::string_view latex, int width) {
    for (const Charset charset : {Charset::Unicode, Charset::Ascii}) {
        expect_sound_picture(layout_formula(latex, charset, width), charset);
        const Picture flat =
            layout_box(parse_formula(latex).tree, Style{Level::Text, true}, charset);
        EXPECT_EQ(flat.rows.size(), 1u) << latex;
        const std::string line = inline_formula(latex, charset);
        EXPECT_TRUE(charset == Charset::Ascii ? is_ascii(line) : is_clean_utf8(line)) << line;
        for (const std::string& wrapped : wrap_text(latex, width, charset)) {
            EXPECT_TRUE(charset == Charset::Ascii ? is_ascii(wrapped) : is_clean_utf8(wrapped));
            if (width >= 2) {
                EXPECT_LE(display_width(wrapped), width) << wrapped;
            }
        }
    }
}

TEST(Properties, HoldForEveryShippedCase) {
    std::vector<std::string_view> formulas;
    for (const auto& c : cases::kUnicodeDisplay) {
        formulas.push_back(c.latex);
    }
    for (const auto& c : cases::kInline) {
        formulas.push_back(c.latex);
    }
    for (const std::string_view latex : formulas) {
        SCOPED_TRACE(latex);
        for (const int width : {0, 8, 20, 80}) {
            exercise(latex, width);
        }
    }
}

TEST(Robustness, SurvivesRandomBytes) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 1500; ++round) {
        std::string input(length(random), '\0');
        for (char& c : input) {
            c = static_cast<char>(byte(random));
        }
        exercise(input, round % 30);
    }
}

TEST(Robustness, SurvivesRandomLatexTokens) {
    static const std::vector<std::string> kTokens = {
        "x",
        "2",
        " ",
        "+",
        "-",
        "=",
        "(",
        ")",
        "[",
        "]",
        "|",
        ",",
        "'",
        "{",
        "}",
        "^",
        "_",
        "&",
        "\\\\",
        "$",
        "~",
        "\\",
        "\\frac",
        "\\dfrac",
        "\\tfrac",
        "\\binom",
        "\\sqrt",
        "\\sqrt[3]",
        "\\left(",
        "\\right)",
        "\\left\\{",
        "\\right.",
        "\\middle|",
        "\\left",
        "\\right",
        "\\begin{pmatrix}",
        "\\end{pmatrix}",
        "\\begin{cases}",
        "\\end{cases}",
        "\\begin{aligned}",
        "\\end{aligned}",
        "\\begin{array}{c|l}",
        "\\end{array}",
        "\\begin",
        "\\end",
        "\\hline",
        "\\text{",
        "\\text",
        "\\mathbb",
        "\\mathbf{",
        "\\operatorname*",
        "\\sum",
        "\\int",
        "\\lim",
        "\\limits",
        "\\nolimits",
        "\\alpha",
        "\\infty",
        "\\le",
        "\\vec",
        "\\hat",
        "\\overline",
        "\\underbrace",
        "\\overset",
        "\\xrightarrow",
        "\\not",
        "\\over",
        "\\choose",
        "\\displaystyle",
        "\\substack{",
        "\\boxed",
        "\\phantom",
        "\\,",
        "\\!",
        "\\quad",
        "\\kern",
        "\\color{red}",
        "\\unknown",
        "α",
        "≤",
        "日",
        "\xff",
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> count(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, kTokens.size() - 1);
    for (int round = 0; round < 1500; ++round) {
        std::string input;
        for (int i = count(random); i > 0; --i) {
            input += kTokens[pick(random)];
        }
        exercise(input, round % 40);
    }
}

std::string repeated(std::string_view unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

TEST(Robustness, LimitsNestingAndShowsTheRestAsSource) {
    const std::string braces = repeated("{", 500) + "x" + repeated("}", 500);
    const std::string line = inline_formula(braces, Charset::Unicode);
    EXPECT_NE(line.find("{{{x}}}"), std::string::npos);  // deeper than the limit: as typed
    EXPECT_LT(line.size(), braces.size());               // shallower: parsed

    for (const std::string_view unit : {"\\sqrt", "\\frac", "x^{", "\\left(", "\\sqrt{",
                                        "\\begin{pmatrix}", "\\text{", "\\displaystyle "}) {
        SCOPED_TRACE(unit);
        const std::string deep = repeated(unit, 300) + "x";
        const Picture picture = layout_formula(deep, Charset::Unicode, 80);
        expect_sound_picture(picture, Charset::Unicode);
        EXPECT_LE(picture.rows.size(), static_cast<std::size_t>(3 * kMaxDepth + 3));
        exercise(deep, 80);
    }
}

}  // namespace
}  // namespace formulary::typeset
