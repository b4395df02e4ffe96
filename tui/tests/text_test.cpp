// The small pieces: breaking drawn text to a width, fitting table columns and the clipboard
// sequence.

#include "tui/Text.h"

#include <gtest/gtest.h>

#include "tui/Clipboard.h"
#include "tui/TableLayout.h"
#include "tui/Theme.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

TEST(BreakLines, BreaksAtSpacesAndInsideWordsLongerThanALine) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 10, {"short"}},
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"αβγδε ζη", 3, {"αβγ", "δε", "ζη"}},
        {"日本語", 3, {"日", "本", "語"}},  // two columns each
        {"x", 0, {"x"}},
        {"日本", 1, {"日", "本"}},           // wider than the line: alone
        {"a bcdef", 3, {"a", "bcd", "ef"}},  // the last space that leaves something
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typeset::break_drawn(c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST(Wrap, KeepsToItsWidthWhateverTheText) {
    const std::string paragraph =
        "The energy $E = h\\nu$ of a photon of frequency $\\nu$, and "
        "Supercalifragilisticexpialidocious $\\frac{a}{b}$ words.";
    for (int width = 1; width <= 40; ++width) {
        for (const std::string& line : wrap(paragraph, width, Charset::Unicode)) {
            EXPECT_LE(typeset::display_width(line), width) << line;
        }
    }
}

// A value in math is one word, and keeps its unit with it.
TEST(DrawWords, AValueStaysWithItsUnit) {
    struct Case {
        std::string source;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"$2 \\times 10^{-15}$ s", {"2 × 10⁻¹⁵ s"}},
        {"about $9.81$ m/s² here", {"about", "9.81 m/s²", "here"}},
        {"$x$ and y", {"x", "and", "y"}},
        {"$10^{3}$ kilograms", {"10³", "kilograms"}},  // too long for a unit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draw_words(c.source, Charset::Unicode).words, c.words) << c.source;
    }
}

TEST(FitColumns, TheWidestGiveWayFirst) {
    struct Case {
        std::vector<int> natural;
        std::vector<int> least;
        int available;
        std::vector<int> widths;
        bool fits;
    };
    const Case cases[] = {
        {{5, 10, 3}, {5, 8, 3}, 30, {5, 10, 3}, true},    // room for all
        {{5, 30, 20}, {5, 8, 8}, 40, {5, 18, 17}, true},  // both cut to 17, one left over
        {{5, 30, 12}, {5, 8, 8}, 40, {5, 23, 12}, true},  // only the widest wraps
        {{20, 20}, {8, 8}, 21, {11, 10}, true},           // a column left over goes left
        {{10, 30}, {10, 12}, 24, {10, 14}, true},         // none below its least
        {{25, 30}, {20, 8}, 30, {20, 10}, true},          // a value kept whole: its least
        {{3, 40, 40}, {3, 8, 8}, 18, {3, 8, 8}, false},   // not even the least fits
    };
    for (const Case& c : cases) {
        ColumnFit fit = fit_columns(c.natural, c.least, c.available);
        EXPECT_EQ(fit.widths, c.widths) << c.available;
        EXPECT_EQ(fit.fits, c.fits) << c.available;
    }
}

TEST(Clipboard, Osc52CarriesTheTextInBase64) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64("\xff\xfe"), "//4=");
    EXPECT_EQ(osc52("E = mc^2"), "\033]52;c;RSA9IG1jXjI=\a");
}

TEST(Theme, NoColorAsksForNoneUnlessAThemeIsNamed) {
    EXPECT_EQ(default_theme(nullptr), Theme::Auto);
    EXPECT_EQ(default_theme(""), Theme::Auto) << "set but empty does not count";
    EXPECT_EQ(default_theme("1"), Theme::Mono);
    EXPECT_EQ(theme_named("light"), Theme::Light);
    EXPECT_EQ(theme_named("dark"), Theme::Dark);
    EXPECT_EQ(theme_named("mono"), Theme::Mono);
    EXPECT_EQ(theme_named("auto"), Theme::Auto);
    EXPECT_EQ(theme_named("sepia"), std::nullopt);
}

}  // namespace
}  // namespace formulary::tui
