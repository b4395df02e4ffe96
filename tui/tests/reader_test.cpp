// The terminal app's behaviour, input by input, without a terminal: presses, focus,
// adverts, search and copying.

#include "tui/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "tui/Breadcrumb.h"
#include "tui/RowCopy.h"
#include "tui/tests/RunningScene.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

using testing::RunningScene;
using K = Input::Kind;

class ReaderTest : public ::testing::Test {
protected:
    explicit ReaderTest(ReaderOptions options = {}) {
        options.log = log.get();
        options.copy = [this](std::string_view text) {
            copied.emplace_back(text);
            return true;
        };
        reader.emplace(app.session, Charset::Unicode, std::move(options));
        reader->resize(80, 30);
    }

    void key(K kind, char32_t ch = 0) { ASSERT_TRUE(reader->handle({kind, ch}, now)); }
    void type(std::string_view text) {
        for (char c : text) {
            key(K::Char, static_cast<char32_t>(c));
        }
    }
    void click(int x, int y) { ASSERT_TRUE(reader->handle({K::Click, 0, x, y}, now)); }

    std::string top() const { return reader->screen().top.id; }
    std::string focused() const { return reader->focus().key.item; }
    const Node& node(const char* id) { return app.node(id); }

    // Tabs round to `id`, failing if it is not among the targets.
    void tab_to(const char* id) {
        for (int i = 0; i < 200 && focused() != id; ++i) {
            key(K::Tab);
        }
        ASSERT_EQ(focused(), id);
    }

    std::vector<std::string> screen() {
        std::vector<std::string> out;
        for (const Row& row : reader->rows(now)) {
            out.push_back(plain_text(row.line));
        }
        return out;
    }
    bool shows(std::string_view text) {
        auto rows = screen();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }
    int row_of(std::string_view text) {
        auto rows = screen();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].find(text) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "not on screen: " << text;
        return -1;
    }

    RunningScene app;
    // A log that loses every line, to see it said.
    std::unique_ptr<LogFile> log = LogFile::open("/dev/full", "", ::testing::TempDir());
    std::vector<std::string> copied;
    Reader::Clock::time_point now = Reader::Clock::now();
    std::optional<Reader> reader;
};

TEST_F(ReaderTest, WalksHomeToACategoryToAPageBackAndAlongTheBar) {
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-mathematics") << "the first button of the screen";

    key(K::Enter);
    EXPECT_EQ(top(), "mathematics");
    EXPECT_EQ(focused(), "topic-beta") << "the first button of the new top screen";

    key(K::Enter);
    EXPECT_EQ(top(), "beta");
    EXPECT_TRUE(shows("B(x, y) = ─"));
    EXPECT_EQ(reader->focus().scroll, 0) << "a new page is read from its start";

    key(K::End);
    EXPECT_TRUE(shows("Back to topics"));
    tab_to("beta-back");
    key(K::Enter);
    EXPECT_EQ(top(), "mathematics");

    // Along the bar: focus stays on the bar's button, which is still there.
    tab_to("bar-physics");
    key(K::Enter);
    EXPECT_EQ(top(), "physics");
    EXPECT_EQ(focused(), "bar-physics");
    key(K::Right);
    EXPECT_EQ(focused(), "bar-constants");
    key(K::Enter);
    EXPECT_EQ(top(), "constants");

    tab_to("bar-home");
    key(K::Enter);
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-mathematics");
    EXPECT_TRUE(app.log->lines().empty()) << app.log->lines().front();
}

TEST_F(ReaderTest, EscAndBackspaceGoBackWithFocusAndScrollAsTheyWere) {
    key(K::Escape);
    EXPECT_EQ(reader->status(now), "Nothing to go back to");
    key(K::Enter);
    key(K::Enter);
    ASSERT_EQ(top(), "beta");
    key(K::PageDown);
    const Focus on_beta = reader->focus();
    ASSERT_GT(on_beta.scroll, 0);
    tab_to("bar-physics");
    key(K::Enter);
    ASSERT_EQ(top(), "physics");

    key(K::Backspace);
    EXPECT_EQ(top(), "beta");
    EXPECT_EQ(reader->focus().scroll, on_beta.scroll);
    EXPECT_EQ(focused(), "bar-physics") << "where focus was when the reader left";
    key(K::Escape);
    EXPECT_EQ(top(), "mathematics");
    tab_to("topic-gamma");
    key(K::Enter);
    key(K::Escape);  // the interstitial its press asks for
    ASSERT_EQ(top(), "gamma");
    key(K::Escape);
    EXPECT_EQ(top(), "mathematics");
    EXPECT_EQ(focused(), "topic-gamma") << "not the first button";
    key(K::Escape);
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-mathematics");
    EXPECT_TRUE(app.log->lines().empty());
}

TEST_F(ReaderTest, BackFromAPageOpenedFromSearchReturnsToTheResults) {
    key(K::Down);
    key(K::Down);  // home-physics
    key(K::Char, U'/');
    type("beta");
    key(K::Down);
    const std::string chosen = plain_text(reader->rows(now)[4].line);
    key(K::Enter);
    ASSERT_EQ(reader->mode(), Reader::Mode::Reading);
    ASSERT_NE(top(), "home");
    key(K::Escape);
    EXPECT_EQ(reader->mode(), Reader::Mode::Search);
    EXPECT_TRUE(shows("Search: beta"));
    auto rows = reader->rows(now);
    EXPECT_EQ(rows[4].emphasis, Row::Emphasis::Reverse) << "the same hit chosen";
    EXPECT_EQ(plain_text(rows[4].line), chosen);
    key(K::Escape);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-physics");
    key(K::Escape);
    EXPECT_EQ(reader->status(now), "Nothing to go back to")
        << "the search is not a screen of its own";
}

TEST_F(ReaderTest, HomeKeyPressesTheAppsWayHomeAndFocusIsReadyThere) {
    key(K::Enter);
    key(K::Enter);
    ASSERT_EQ(top(), "beta");
    key(K::Char, U'h');
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-mathematics");
    key(K::Down);
    EXPECT_EQ(focused(), "home-chemistry") << "the arrows work at once";
    key(K::Char, U'h');
    EXPECT_EQ(top(), "home") << "already there";
    key(K::Escape);
    EXPECT_EQ(top(), "beta") << "home was a step of the history";
}

TEST_F(ReaderTest, TheTitleLineIsTheBreadcrumbAndTheBarMarksTheCategory) {
    EXPECT_EQ(screen()[0], " Formulary" + std::string(70, ' '));
    key(K::Enter);
    key(K::Enter);
    ASSERT_EQ(top(), "beta");
    EXPECT_TRUE(shows(" Mathematics › Beta function ")) << screen()[1];
    EXPECT_TRUE(shows("●Mathematics ")) << screen()[0];
    reader->resize(20, 20);
    EXPECT_TRUE(shows(" … › Beta function ")) << screen()[1];
    EXPECT_EQ(breadcrumb(reader->screen(), 10, Charset::Unicode), "Beta func…");
    EXPECT_EQ(breadcrumb(reader->screen(), 30, Charset::Ascii), "Mathematics > Beta function");
}

TEST_F(ReaderTest, DownWorksAtOnceOnAPageOpenedFromTheBar) {
    key(K::Enter);
    tab_to("bar-constants");
    key(K::Enter);
    ASSERT_EQ(top(), "constants");
    ASSERT_EQ(focused(), "bar-constants");
    key(K::Down);
    EXPECT_TRUE(reader->focus().scroll > 0 || focused() != "bar-constants")
        << "the body scrolls, or takes focus";
}

TEST_F(ReaderTest, FavouritesAreStarredListedOpenedAndRemoved) {
    key(K::Enter);
    key(K::Enter);
    ASSERT_EQ(top(), "beta");
    key(K::Char, U'f');
    EXPECT_EQ(reader->status(now), "Added to favourites: Beta function (F lists them)");
    EXPECT_TRUE(shows(" Mathematics › Beta function ★"));
    key(K::Char, U'h');
    key(K::Char, U'F');
    ASSERT_EQ(reader->mode(), Reader::Mode::List);
    EXPECT_TRUE(shows(" Favourites"));
    EXPECT_TRUE(shows("  Beta function"));
    EXPECT_TRUE(shows("    Mathematics › Beta function"));
    key(K::Enter);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_EQ(top(), "beta");
    key(K::Char, U'F');
    key(K::Char, U'f');
    EXPECT_TRUE(shows("None yet: f stars the page you are on"));
    EXPECT_FALSE(app.session.is_favourite("beta"));
    key(K::Escape);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_FALSE(shows("★"));
}

TEST_F(ReaderTest, HomeLeadsToTheReadersListsAndRecentPagesComeLatestFirst) {
    key(K::Enter);
    key(K::Enter);
    key(K::Char, U'h');
    ASSERT_EQ(top(), "home");
    EXPECT_TRUE(shows("▸ ★ Favourites"));
    tab_to("recent");
    key(K::Enter);
    ASSERT_EQ(reader->mode(), Reader::Mode::List);
    EXPECT_TRUE(shows(" Recent pages"));
    EXPECT_EQ(row_of("  Formulary"), 2) << "the latest first";
    EXPECT_LT(row_of("  Beta function"), row_of("  Mathematics"));
    key(K::Down);
    key(K::Down);
    key(K::Enter);
    EXPECT_EQ(top(), "mathematics");
    key(K::Char, U'h');
    tab_to("favourites");
    key(K::Enter);
    EXPECT_TRUE(shows(" Favourites"));
}

// A damaged store is said on the status line once, and replaced.
TEST(ReaderLists, ADamagedStoreIsToldOnTheStatusLine) {
    auto store = std::make_unique<MemoryStorage>();
    store->values["favourites"] = "beta\n\x01 garbage\n";
    MemoryStorage* kept = store.get();
    Session session({.storage = std::move(store)});
    ASSERT_TRUE(session.load_file(TUI_TEST_SCENE).empty());
    Reader reader(session, Charset::Unicode, {});
    reader.resize(80, 24);
    auto now = Reader::Clock::now();
    std::string status = plain_text(reader.rows(now).back().line);
    EXPECT_NE(status.find("Your favourites were damaged (line 2 of favourites)"), std::string::npos)
        << status;
    EXPECT_EQ(kept->values["favourites"].find("garbage"), std::string::npos);
    EXPECT_TRUE(session.is_favourite("beta"));
}

TEST_F(ReaderTest, ArrowsMoveBetweenTargetsInViewAndScrollOtherwise) {
    key(K::Enter);
    key(K::Enter);  // the beta page: formulas, then a long way to its button
    ASSERT_EQ(top(), "beta");
    const FocusKey first{"beta", 2};
    EXPECT_EQ(reader->focus().key, first) << "no button in view: the first formula";
    key(K::Down);
    EXPECT_EQ(reader->focus().key, (FocusKey{"beta", 5}));
    int scroll = reader->focus().scroll;
    for (int i = 0; i < 30 && focused() != "beta-back"; ++i) {
        key(K::Down);
    }
    EXPECT_EQ(focused(), "beta-back");
    EXPECT_GT(reader->focus().scroll, scroll) << "the page scrolled to reach it";
    key(K::Home);
    EXPECT_EQ(reader->focus().scroll, 0);
    EXPECT_EQ(reader->focus().key, first) << "focus follows into the view";
    key(K::End);
    EXPECT_EQ(focused(), "beta-back") << "the last target in view";
    key(K::Home);
    key(K::Up);
    EXPECT_EQ(focused(), "bar-home") << "up from the top goes to the bar";
}

TEST_F(ReaderTest, MouseClicksPressButtonsAndTheWheelScrolls) {
    click(10, row_of("Physics"));
    EXPECT_EQ(top(), "physics");
    click(25, row_of("Chemistry"));  // in the bar
    EXPECT_EQ(top(), "chemistry");
    EXPECT_EQ(focused(), "bar-chemistry");

    click(2, row_of(" Home "));
    EXPECT_EQ(top(), "home");
    click(10, row_of("Mathematics"));
    click(10, row_of("Beta function"));
    ASSERT_EQ(top(), "beta");
    reader->resize(80, 20);
    ASSERT_TRUE(reader->handle({K::WheelDown, 0, 10, 15}, now));
    EXPECT_EQ(reader->focus().scroll, 3);
    ASSERT_TRUE(reader->handle({K::WheelUp, 0, 10, 15}, now));
    EXPECT_EQ(reader->focus().scroll, 0);
}

TEST_F(ReaderTest, TheFullScreenAdvertClosesBackToWhereTheReaderWas) {
    key(K::Enter);
    tab_to("topic-gamma");  // its press also asks for an interstitial, ready at once here
    key(K::Enter);
    ASSERT_TRUE(app.ads->interstitial_showing());
    auto rows = screen();
    EXPECT_TRUE(shows("Advertisement"));
    EXPECT_FALSE(shows("test-interstitial-unit")) << "the unit means nothing to the reader";
    EXPECT_EQ(rows[0].substr(rows[0].size() - 3), "[x]");
    const Focus before = reader->focus();
    const Engine::State state = app.session.engine().snapshot();

    key(K::Down);  // the advert takes every key but its own
    key(K::Tab);
    key(K::Char, U'/');
    EXPECT_TRUE(app.ads->interstitial_showing());
    key(K::Escape);
    EXPECT_FALSE(app.ads->interstitial_showing());
    EXPECT_EQ(reader->focus().key, before.key);
    EXPECT_EQ(reader->focus().scroll, before.scroll);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_EQ(app.session.engine().snapshot(), state);
    EXPECT_TRUE(shows("Gamma function"));

    // Again, closed this time by x, and by a click on the close mark.
    tab_to("gamma-back");
    key(K::Enter);
    tab_to("topic-gamma");
    key(K::Enter);
    ASSERT_TRUE(app.ads->interstitial_showing());
    key(K::Char, U'x');
    EXPECT_FALSE(app.ads->interstitial_showing());
    tab_to("gamma-back");
    key(K::Enter);
    tab_to("topic-gamma");
    key(K::Enter);
    ASSERT_TRUE(app.ads->interstitial_showing());
    click(78, 0);
    EXPECT_FALSE(app.ads->interstitial_showing());
}

class QuietReaderTest : public ReaderTest {
protected:
    QuietReaderTest() : ReaderTest(without_ads()) {}

    static ReaderOptions without_ads() {
        ReaderOptions options;
        options.no_ads = true;
        return options;
    }
};

TEST_F(QuietReaderTest, WithoutAdvertsHandlersRunButNothingIsDrawn) {
    key(K::Enter);  // places the banner
    EXPECT_TRUE(app.ads->banner().has_value()) << "the ad handlers still run";
    EXPECT_FALSE(shows("Advertisement"));
    EXPECT_EQ(row_of(" Home "), 0) << "no slot is kept for it";
    tab_to("topic-gamma");
    key(K::Enter);
    EXPECT_FALSE(app.ads->interstitial_showing()) << "closed as soon as it showed";
    EXPECT_EQ(top(), "gamma");
}

TEST_F(ReaderTest, SearchGoesToAPageByPressingTheAppsButtons) {
    key(K::Char, U'/');
    ASSERT_EQ(reader->mode(), Reader::Mode::Search);
    type("GAMMA");
    EXPECT_TRUE(shows("Search: GAMMA "));
    // Titles first, then headings and formulas, case aside.
    auto rows = screen();
    EXPECT_EQ(rows[2].rfind("  Gamma function", 0), 0u) << rows[2];
    EXPECT_TRUE(shows("Beta function: Relation to the gamma function"));
    key(K::Enter);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_EQ(top(), "gamma");
    // The gamma button asks for an interstitial: pressed on the way, it shows.
    EXPECT_TRUE(app.ads->interstitial_showing());
    key(K::Escape);
    // Presses took it there, so the category is open with its bar, as a reader leaves it.
    EXPECT_TRUE(node("mathematics").is_visible());
    EXPECT_TRUE(node("bar").is_visible());
    EXPECT_TRUE(app.log->lines().empty());
    // And the reader goes back as usual.
    tab_to("gamma-back");
    key(K::Enter);
    EXPECT_EQ(top(), "mathematics");
}

TEST_F(ReaderTest, SearchResultsShowWhereEachHitIsAndTheChosenLabelReversed) {
    key(K::Char, U'/');
    type("beta");
    auto rows = reader->rows(now);
    EXPECT_EQ(plain_text(rows[2].line).rfind("  Beta function ", 0), 0u)
        << plain_text(rows[2].line);
    EXPECT_EQ(plain_text(rows[3].line).rfind("    Mathematics › Beta function ", 0), 0u)
        << plain_text(rows[3].line);
    EXPECT_EQ(rows[2].emphasis, Row::Emphasis::Reverse);
    EXPECT_EQ(rows[2].begin, 2);
    EXPECT_EQ(rows[2].end, 2 + typeset::display_width("Beta function")) << "its label only";
    EXPECT_EQ(rows[0].begin, 13) << "the cursor stands after the query";
}

TEST_F(ReaderTest, TheQueryIsEditedAsInAShell) {
    key(K::Char, U'/');
    type("gamma beta");
    key(K::Left);
    key(K::Left);
    key(K::Left);
    key(K::Left);
    type("x");
    EXPECT_TRUE(shows("Search: gamma xbeta "));
    key(K::EraseWord);
    EXPECT_TRUE(shows("Search: gamma beta "));
    key(K::Right);
    key(K::Delete);
    EXPECT_TRUE(shows("Search: gamma bta "));
    key(K::Left);
    key(K::EraseLine);
    EXPECT_TRUE(shows("Search: bta "));
    key(K::End);
    key(K::EraseLine);
    type("beta");
    EXPECT_TRUE(shows("Beta function"));
    // Longer than its box, the query scrolls to keep the cursor in view.
    reader->resize(40, 20);
    type(" and a query too long for the box");
    auto rows = reader->rows(now);
    EXPECT_EQ(plain_text(rows[0].line), " Search:  a query too long for the box  ");
    EXPECT_EQ(rows[0].begin, 38);
    key(K::Home);
    rows = reader->rows(now);
    EXPECT_EQ(plain_text(rows[0].line).rfind(" Search: beta and a", 0), 0u);
    EXPECT_EQ(rows[0].begin, 9);
}

TEST_F(ReaderTest, SearchFindsFormulasByTheirLatexAndFocusesThem) {
    key(K::Char, U'/');
    type("\\frac{\\pi}");
    ASSERT_TRUE(shows(" 1 found"));
    key(K::Enter);
    EXPECT_EQ(top(), "gamma");
    EXPECT_EQ(reader->focus().key, (FocusKey{"gamma", 5}));
}

TEST_F(ReaderTest, SearchSaysWhenAPageCannotBeReached) {
    key(K::Char, U'/');
    type("errata");
    key(K::Enter);
    EXPECT_EQ(reader->mode(), Reader::Mode::Search);
    EXPECT_TRUE(shows("Not reachable from here"));
    EXPECT_EQ(top(), "home") << "nothing was pressed";
    key(K::Backspace);
    EXPECT_TRUE(shows("Search: errat "));
    key(K::Escape);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_EQ(top(), "home");
}

TEST_F(ReaderTest, CopySendsTheFocusedFormulasLatex) {
    key(K::Char, U'c');
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(reader->status(now), "No formula or row in view to copy");

    key(K::Enter);
    key(K::Enter);  // the beta page, focus on its first formula
    key(K::Char, U'c');
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied.back(), node("beta").content[2].text);
    EXPECT_EQ(reader->status(now).rfind("Copied LaTeX: B(x,y)", 0), 0u);
    key(K::Down);
    key(K::Enter);  // Enter on a formula copies it too
    EXPECT_EQ(copied.back(), node("beta").content[5].text);
    EXPECT_TRUE(reader->tick(now + std::chrono::seconds(10))) << "the message expires";
}

// A search lands on the row that matched; c copies it as text, C as LaTeX, Enter as text.
TEST_F(ReaderTest, RowsOfTablesAreFocusedAndCopiedAsTextOrLatex) {
    key(K::Char, U'/');
    type("planck constant");
    key(K::Enter);
    ASSERT_EQ(top(), "constants");
    EXPECT_EQ(reader->focus().key, (FocusKey{"constants", 2, 2}));
    auto rows = reader->rows(now);
    int at = row_of("Planck constant");
    EXPECT_EQ(rows[static_cast<std::size_t>(at)].emphasis, Row::Emphasis::Reverse);
    key(K::Char, U'c');
    EXPECT_EQ(copied.back(), "h = 6.626 070 15 × 10⁻³⁴ J Hz⁻¹");
    EXPECT_EQ(reader->status(now), "Copied: h = 6.626 070 15 × 10⁻³⁴ J Hz⁻¹");
    key(K::Char, U'C');
    EXPECT_EQ(copied.back(), "h = 6.626\\,070\\,15 \\times 10^{-34}\\ \\mathrm{J\\,Hz^{-1}}");
    key(K::Char, U'h');
    key(K::Escape);
    EXPECT_EQ(reader->focus().key, (FocusKey{"constants", 2, 2})) << "back to the same row";
    key(K::Down);
    key(K::Enter);
    EXPECT_EQ(copied.back().rfind("e = 1.602 176 634 × 10⁻¹⁹", 0), 0u) << copied.back();
}

TEST(RowCopy, CopiesTheValueWithItsUnitOrTheCellsOrTheLegendRow) {
    const ContentBlock constants{
        ContentBlock::Type::Table,
        "",
        {{"Quantity", "Symbol", "Value", "Unit"},
         {"speed of light", "$c$", "$299\\,792\\,458$", "$\\mathrm{m\\,s^{-1}}$"},
         {"a ratio", "", "$0.5$", ""}}};
    const ContentBlock prefixes{
        ContentBlock::Type::Table,
        "",
        {{"Name", "Symbol", "Factor"}, {"femto", "f", "$10^{-15}$"}, {"none", "", "$1$"}}};
    const ContentBlock legend{
        ContentBlock::Type::Legend,
        "",
        {{"$v$", "velocity", "$\\mathrm{m\\,s^{-1}}$"}, {"$n$", "count", ""}}};
    struct Case {
        const ContentBlock* block;
        int row;
        std::string text, latex;
    };
    const Case cases[] = {
        {&constants, 1, "c = 299 792 458 m s⁻¹", "c = 299\\,792\\,458\\ \\mathrm{m\\,s^{-1}}"},
        {&constants, 2, "0.5", "0.5"},
        {&prefixes, 1, "femto | f | 10⁻¹⁵", "\\text{femto} & \\text{f} & 10^{-15} \\\\"},
        {&prefixes, 2, "none | 1", "\\text{none} &  & 1 \\\\"},
        {&legend, 0, "v — velocity (m s⁻¹)",
         "v \\quad \\text{velocity} \\quad \\mathrm{m\\,s^{-1}}"},
        {&legend, 1, "n — count", "n \\quad \\text{count}"},
        {&legend, 5, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_as_text(*c.block, c.row), c.text);
        EXPECT_EQ(row_as_latex(*c.block, c.row), c.latex);
    }
}

class NoClipboardTest : public ReaderTest {
protected:
    NoClipboardTest() : ReaderTest(ReaderOptions{.clipboard_unavailable = "no OSC 52 here"}) {}
};

TEST_F(NoClipboardTest, CopyingSaysWhyItCannot) {
    key(K::Enter);
    key(K::Enter);
    key(K::Char, U'c');
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(reader->status(now), "Cannot copy: no OSC 52 here");
}

TEST_F(ReaderTest, HelpShowsTheKeysAndTheLogFile) {
    key(K::Char, U'?');
    EXPECT_EQ(reader->mode(), Reader::Mode::Help);
    key(K::End);
    EXPECT_TRUE(shows("Errors are logged to:"));
    EXPECT_TRUE(shows("/dev/full"));
    key(K::Char, U'j');
    EXPECT_EQ(reader->mode(), Reader::Mode::Help) << "other keys leave it open";
    key(K::Escape);
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
    EXPECT_FALSE(reader->handle({K::Char, U'q'}, now)) << "q quits";
    EXPECT_FALSE(reader->handle({K::Interrupt}, now)) << "and Ctrl-C";
}

// Every key the reader can press is in the help, which scrolls to show them all at 40x20.
TEST_F(ReaderTest, HelpScrollsAndListsEveryKey) {
    reader->resize(40, 20);
    key(K::Char, U'?');
    EXPECT_TRUE(shows("Keys (Esc or ? to go back)"));
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        for (const std::string& row : screen()) {
            seen += row + "\n";
        }
        key(K::Down);
    }
    for (const char* key : {"Esc, Backspace",
                            "Enter",
                            "Tab, Shift-Tab",
                            "PgUp PgDn Space",
                            "Home End",
                            "mouse",
                            " / ",
                            " h ",
                            " f ",
                            " F ",
                            " r ",
                            " c ",
                            " C ",
                            " ? ",
                            "Ctrl-Z",
                            "q, Ctrl-C",
                            "Esc, x",
                            "Ctrl-U, Ctrl-W",
                            "Backspace, Delete",
                            "In the search",
                            "Errors are logged to:"}) {
        EXPECT_NE(seen.find(key), std::string::npos) << key;
    }
    for (const std::string& row : screen()) {
        EXPECT_EQ(typeset::display_width(row), 40) << row;
    }
    EXPECT_TRUE(shows("Errors are logged to:")) << "scrolled to the end";
    key(K::Home);
    EXPECT_TRUE(shows("Keys (Esc or ? to go back)"));
    key(K::Char, U'?');
    EXPECT_EQ(reader->mode(), Reader::Mode::Reading);
}

TEST_F(ReaderTest, ALogThatLosesLinesIsSaidOnceOnTheStatusLineAndInTheHelp) {
    EXPECT_FALSE(reader->tick(now)) << "nothing lost yet";
    log->write("error: lost");
    EXPECT_TRUE(reader->tick(now));
    EXPECT_EQ(reader->status(now), "Errors cannot be logged: /dev/full: No space left on device");
    now += std::chrono::minutes(1);
    reader->tick(now);
    log->write("error: lost again");
    reader->tick(now);
    EXPECT_NE(reader->status(now).rfind("Errors cannot", 0), 0u) << "said once";
    key(K::Char, U'?');
    key(K::End);
    EXPECT_TRUE(shows("Errors cannot be logged:"));
}

// A scene change is drawn at once, from the new scene alone: nothing the reader held of the
// old one (its top screen, its layouts, its buttons) is used again, even where the new
// scene reuses every id.
TEST_F(ReaderTest, AfterASceneChangeDrawsOnlyTheNewScene) {
    key(K::Enter);
    ASSERT_EQ(top(), "mathematics");
    std::ifstream file(TUI_TEST_SCENE);
    std::string same_ids((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string words = "Formula sheets of mathematics, physics and chemistry.";
    same_ids.replace(same_ids.find(words), words.size(), "Other words, the same ids.");
    app.session.load(std::move(load_scene(same_ids, app_classes()).value()));

    EXPECT_TRUE(shows("Other words, the same ids."));
    EXPECT_FALSE(shows("Formula sheets")) << "the old layout of home is not used again";
    EXPECT_EQ(top(), "home");
    EXPECT_EQ(focused(), "home-mathematics");

    app.session.load(
        std::move(load_scene(R"({"root": {"id": "app", "kind": "screen", "title": "Another scene",
                       "content": [{"text": "Nothing of the first."}]}})",
                             app_classes())
                      .value()));
    EXPECT_TRUE(shows("Another scene"));
    EXPECT_TRUE(shows("Nothing of the first."));
    EXPECT_FALSE(shows("Mathematics")) << "the kept scene lies beneath, covered";
    key(K::Enter);
    EXPECT_EQ(top(), "app") << "the old button is not pressed";
}

TEST_F(ReaderTest, ResizingKeepsFocusAndFitsEverySize) {
    key(K::Enter);
    key(K::Enter);
    key(K::Down);
    const FocusKey was = reader->focus().key;
    for (auto [columns, lines] : {std::pair{40, 20}, {200, 60}, {41, 21}, {80, 30}}) {
        reader->resize(columns, lines);
        EXPECT_EQ(reader->focus().key, was);
        auto rows = screen();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(lines));
        for (const std::string& row : rows) {
            EXPECT_EQ(typeset::display_width(row), columns) << row;
        }
    }
}

// With the banner drawn, a resize keeps the line at the top of the view at the top, and
// focus does not pull the view to the page's end.
TEST_F(ReaderTest, ResizingKeepsTheTopLine) {
    key(K::Enter);
    key(K::Enter);
    ASSERT_EQ(top(), "beta");
    ASSERT_TRUE(app.ads->banner().has_value());
    key(K::PageDown);
    key(K::Down);
    const int body_first = row_of(" Mathematics › Beta function") + 1;
    const std::string top_line = screen()[static_cast<std::size_t>(body_first)];
    const int scroll = reader->focus().scroll;
    ASSERT_GT(scroll, 0);
    for (auto [columns, lines] : {std::pair{40, 20}, {60, 24}, {80, 30}}) {
        reader->resize(columns, lines);
        EXPECT_NE(focused(), "beta-back") << columns;
        EXPECT_GT(reader->focus().scroll, 0) << columns;
    }
    EXPECT_EQ(reader->focus().scroll, scroll);
    EXPECT_EQ(screen()[static_cast<std::size_t>(body_first)], top_line);
}

}  // namespace
}  // namespace formulary::tui

namespace formulary::tui {
namespace {

// A long table's header stays at the top of the view while its rows scroll under it.
TEST(ReaderTables, TheHeaderOfALongTableStaysInView) {
    std::string rows = R"([["Name", "Value"])";
    for (int i = 1; i <= 60; ++i) {
        rows += R"(, ["row )" + std::to_string(i) + R"(", ")" + std::to_string(i * i) + R"("])";
    }
    rows += "]";
    auto loaded = load_scene(R"({"root": {"id": "app", "kind": "screen", "title": "Squares",
        "content": [{"text": "Squares."}, {"table": )" +
                                 rows + R"(}, {"text": "After."}]}})",
                             app_classes());
    ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
    Session session;
    session.load(std::move(loaded.value()));
    Reader reader(session, Charset::Unicode, {});
    reader.resize(40, 20);
    auto now = Reader::Clock::now();
    auto row = [&](int k) {
        return plain_text(reader.rows(now)[static_cast<std::size_t>(k)].line);
    };
    EXPECT_EQ(row(1).rfind(" Squares.", 0), 0u) << row(1);
    ASSERT_TRUE(reader.handle({Input::Kind::PageDown}, now));
    ASSERT_TRUE(reader.handle({Input::Kind::PageDown}, now));
    EXPECT_EQ(row(1).rfind(" Name", 0), 0u) << row(1);
    EXPECT_NE(row(2).find("┼"), std::string::npos) << row(2);
    EXPECT_NE(row(3).find("row "), std::string::npos) << row(3);
    const std::string focused = reader.focus().key.item;
    EXPECT_EQ(reader.focus().key.row > 0, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.handle({Input::Kind::Up}, now));
    }
    // Wherever focus goes, the header never hides the focused row.
    for (const Row& r : reader.rows(now)) {
        if (r.emphasis == Row::Emphasis::Reverse) {
            EXPECT_EQ(plain_text(r.line).find("Name"), std::string::npos);
        }
    }
    ASSERT_TRUE(reader.handle({Input::Kind::Home}, now));
    EXPECT_EQ(row(1).rfind(" Squares.", 0), 0u) << "above the table, nothing is kept";
}

// Choosing a quick-reference card marks its button and brings its content into view.
TEST(ReaderCards, TheChosenCardIsMarkedAndScrolledTo) {
    Session session;
    ASSERT_TRUE(session.load_file(FORMULARY_SHIPPED_SCENE).empty());
    Reader reader(session, Charset::Unicode, {.no_ads = true});
    reader.resize(80, 24);
    auto now = Reader::Clock::now();
    auto press = [&](std::string_view id) {
        ASSERT_EQ(session.press(session.ref(id)), PressResult::Pressed) << id;
    };
    press("home-open-mathematics");
    reader.rows(now);
    auto text = [&] {
        std::vector<std::string> out;
        for (const Row& row : reader.rows(now)) {
            out.push_back(plain_text(row.line));
        }
        return out;
    };
    for (int i = 0; i < 200 && reader.focus().key.item != "mathematics-card-tab-2"; ++i) {
        ASSERT_TRUE(reader.handle({Input::Kind::Tab}, now));
    }
    ASSERT_EQ(reader.focus().key.item, "mathematics-card-tab-2");
    ASSERT_TRUE(reader.handle({Input::Kind::Enter}, now));
    std::vector<std::string> rows = text();
    auto at = std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) { return r.rfind(" Number sets", 0) == 0; });
    ASSERT_NE(at, rows.end()) << "the card's title is in view";
    EXPECT_LE(at - rows.begin(), 3) << "at the top of the view";
    for (int i = 0; i < 200 && reader.focus().key.item != "mathematics-card-tab-2"; ++i) {
        ASSERT_TRUE(reader.handle({Input::Kind::BackTab}, now));
    }
    rows = text();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
        return r.find("  ● Number sets") != std::string::npos;
    })) << "its button is marked";
}

// The results list asks for a page of hits at a time, and for more as the reader moves on.
TEST(SearchBoxPaging, MovingPastTheHitsAskedForAsksForMore) {
    Session session;
    ASSERT_TRUE(session.load_file(FORMULARY_SHIPPED_SCENE).empty());
    SearchBox box(session);
    box.type("e");
    SearchResults all = session.search("e", 1000);
    ASSERT_GT(all.total, 250u);
    box.move(+240);
    ASSERT_NE(box.chosen(), nullptr);
    EXPECT_EQ(box.chosen()->excerpt, all.hits[240].excerpt);
    EXPECT_EQ(box.chosen()->owner, all.hits[240].owner);
    box.move(-1000);
    EXPECT_EQ(box.chosen()->owner, all.hits[0].owner);
}

}  // namespace
}  // namespace formulary::tui
