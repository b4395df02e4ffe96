// The pure layout: what the terminal would show of the test scene, without a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/SceneLoader.h"
#include "engine/StateSpace.h"
#include "engine/Trial.h"
#include "registry/AppClasses.h"
#include "session/ScreenModelBuilder.h"
#include "tui/BarStrip.h"
#include "tui/BlockLayout.h"
#include "tui/BodyLayout.h"
#include "tui/Frame.h"
#include "tui/Text.h"
#include "tui/tests/RunningScene.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

using testing::RunningScene;
using testing::texts;
using typeset::display_width;

std::vector<std::string> body_text(RunningScene& app, int width,
                                   Charset charset = Charset::Unicode) {
    return texts(layout_body(app.screen(), width, charset).lines);
}

// The display columns at which `glyph` stands in `line`.
std::vector<int> columns_of(const std::string& line, std::string_view glyph) {
    std::vector<int> found;
    for (std::size_t at = line.find(glyph); at != std::string::npos;
         at = line.find(glyph, at + 1)) {
        found.push_back(display_width(std::string_view(line).substr(0, at)));
    }
    return found;
}

// The lines of block `block` of item `item`'s content in the body.
std::vector<std::string> block_lines(const BodyLayout& body, const std::string& item, int block) {
    auto place = std::find_if(body.blocks.begin(), body.blocks.end(),
                              [&](const auto& p) { return p.item == item && p.block == block; });
    EXPECT_NE(place, body.blocks.end());
    auto next = place + 1;
    std::size_t end =
        next == body.blocks.end() ? body.lines.size() : static_cast<std::size_t>(next->first_line);
    std::vector<std::string> out;
    for (std::size_t k = static_cast<std::size_t>(place->first_line); k < end; ++k) {
        std::string text = plain_text(body.lines[k]);
        if (!text.empty()) {
            out.push_back(text);
        }
    }
    return out;
}

TEST(ScreenLayout, HomeShowsItsTitleTextAndButtonsAndNothingCovered) {
    RunningScene app;
    const ScreenModel& view = app.screen();
    EXPECT_EQ(view.top.id, "home");
    EXPECT_EQ(screen_title(view, Charset::Unicode), "Formulary");
    EXPECT_TRUE(view.bars.empty()) << "the bar is hidden on the home screen";
    auto lines = body_text(app, 78);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Formula sheets of mathematics, physics and chemistry.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  ▸ Mathematics");
    EXPECT_EQ(lines[9], "  ▸ SI prefixes");
}

TEST(ScreenLayout, ACategoryCoversHomeAndTheBarIsDrawnApart) {
    RunningScene app;
    app.press("home-mathematics");
    const ScreenModel& view = app.screen();
    EXPECT_EQ(view.top.id, "mathematics");
    ASSERT_EQ(view.bars.size(), 1u);
    EXPECT_EQ(view.bars[0].buttons.size(), 9u);
    EXPECT_EQ(view.bars[0].buttons.front().ref.id, "bar-home");
    auto lines = body_text(app, 78);
    EXPECT_EQ(lines, (std::vector<std::string>{"Special functions", "  ▸ Beta function",
                                               "  ▸ Gamma function"}))
        << "home's buttons are covered, the bar's are not in the body";
}

TEST(ScreenLayout, DisplayFormulasAreDrawnInTwoDimensions) {
    RunningScene app;
    app.press("home-mathematics");
    app.press("topic-beta");
    const Node& beta = app.node("beta");
    BodyLayout body = layout_body(app.screen(), 78, Charset::Unicode);

    // B(x,y) = \frac{\Gamma(x)\,\Gamma(y)}{\Gamma(x+y)}: a built-up fraction, its bar on the
    // line of the left-hand side, as layout_formula draws it.
    auto fraction = block_lines(body, "beta", 5);
    typeset::Picture picture = typeset::layout_formula(beta.content[5].text, Charset::Unicode, 76);
    ASSERT_EQ(fraction.size(), picture.rows.size());
    ASSERT_EQ(fraction.size(), 3u);
    EXPECT_NE(fraction[0].find("Γ(x) Γ(y)"), std::string::npos) << fraction[0];
    EXPECT_NE(fraction[1].find("B(x, y) = ─"), std::string::npos) << fraction[1];
    EXPECT_NE(fraction[2].find("Γ(x + y)"), std::string::npos) << fraction[2];
    EXPECT_EQ(fraction[1].rfind("  ", 0), 0u) << "display formulas are indented";
    EXPECT_EQ(columns_of(fraction[0], "Γ").front(), columns_of(fraction[1], "─").front())
        << "numerator and bar start together";

    // The whole formula is one focus target, every line of it.
    auto target = std::find_if(body.targets.begin(), body.targets.end(),
                               [&](const Target& t) { return t.item == "beta" && t.block == 5; });
    ASSERT_NE(target, body.targets.end());
    EXPECT_EQ(target->kind, Target::Kind::Formula);
    EXPECT_EQ(target->line_count, 3);
}

TEST(ScreenLayout, InlineMathInTextAndCells) {
    RunningScene app;
    app.press("home-mathematics");
    app.press("topic-beta");
    auto lines = body_text(app, 78);
    auto has = [&](std::string_view text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("For x > 0 and y > 0 the beta function"));
    EXPECT_TRUE(has("It is symmetric: B(x, y) = B(y, x)."));
    EXPECT_TRUE(has(typeset::inline_formula("\\frac{1}{6}", Charset::Unicode)));
    EXPECT_FALSE(has("$")) << "no math is left as source";
}

TEST(ScreenLayout, TableColumnsLineUpAndWrapToFit) {
    RunningScene app;
    app.press("home-constants");
    for (int width : {88, 100}) {
        SCOPED_TRACE(width);
        BodyLayout body = layout_body(app.screen(), width, Charset::Unicode);
        auto rows = block_lines(body, "constants", 2);
        ASSERT_GT(rows.size(), 11u);
        for (const std::string& row : rows) {
            // The quantities wrap; no value leaves its power of ten or breaks its digits.
            EXPECT_EQ(row.find("× │"), std::string::npos) << row;
            EXPECT_EQ(row.find("×  "), std::string::npos) << row;
            EXPECT_EQ(row.find("│ 10⁻"), std::string::npos) << row;
        }
        EXPECT_NE(rows[0].find("Quantity"), std::string::npos);
        auto rule = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
            return row.find("┼") != std::string::npos;
        });
        EXPECT_LE(rule - rows.begin(), 2) << "the header, wrapped or not, is ruled off";
        std::vector<int> separators = columns_of(rows[0], "│");
        ASSERT_EQ(separators.size(), 4u);
        for (const std::string& row : rows) {
            EXPECT_LE(display_width(row), width) << row;
            auto at = columns_of(row, row.find("┼") != std::string::npos ? "┼" : "│");
            EXPECT_EQ(at, separators) << row;
        }
    }
}

TEST(ScreenLayout, ATableTooNarrowForItsColumnsIsWrittenAsRecords) {
    RunningScene app;
    app.press("home-constants");
    // At 78 columns the widest values and uncertainties, kept whole, leave no room.
    EXPECT_EQ(block_lines(layout_body(app.screen(), 78, Charset::Unicode), "constants", 2)[0],
              "Quantity: speed of light in vacuum");
    auto rows = block_lines(layout_body(app.screen(), 38, Charset::Unicode), "constants", 2);
    EXPECT_EQ(rows[0], "Quantity: speed of light in vacuum");
    EXPECT_EQ(rows[1], "Symbol: c");
    EXPECT_EQ(rows[2], "Value: 299 792 458");
    for (const std::string& row : rows) {
        EXPECT_LE(display_width(row), 38) << row;
    }
}

TEST(ScreenLayout, LegendRowsAlignSymbolMeaningAndUnit) {
    RunningScene app;
    app.press("home-physics");
    BodyLayout body = layout_body(app.screen(), 78, Charset::Unicode);
    auto rows = block_lines(body, "physics-mechanics", 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("F — net force", 0), 0u) << rows[0];
    for (const std::string& row : rows) {
        EXPECT_EQ(columns_of(row, "—"), std::vector<int>{2}) << row;
    }
    int unit = columns_of(rows[0], "N").back();
    EXPECT_EQ(columns_of(rows[1], "kg"), std::vector<int>{unit});
    EXPECT_EQ(columns_of(rows[2], "m s⁻¹"), std::vector<int>{unit});
}

TEST(ScreenLayout, AWrappedLegendMeaningGoesOnUnderItself) {
    RunningScene app;
    app.press("home-mathematics");
    app.press("topic-beta");
    auto rows = block_lines(layout_body(app.screen(), 38, Charset::Unicode), "beta", 6);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], "x, y — its arguments, real and       —");
    EXPECT_EQ(rows[3], "       positive");
}

TEST(ScreenLayout, HeadingsAndNotesCarryTheirStyles) {
    RunningScene app;
    app.press("home-mathematics");
    app.press("topic-beta");
    BodyLayout body = layout_body(app.screen(), 78, Charset::Unicode);
    auto style_of = [&](std::string_view text) {
        for (const Line& line : body.lines) {
            if (plain_text(line).find(text) != std::string::npos) {
                return line.spans.back().style;
            }
        }
        return Style::Plain;
    };
    EXPECT_EQ(style_of("Definition"), Style::Heading);
    EXPECT_EQ(style_of("It is symmetric"), Style::Note);
    EXPECT_EQ(style_of("Back to topics"), Style::Button);
}

// Every screen the reader can reach, at every width from the narrowest up: no line is wider
// than its terminal, and in ASCII nothing but ASCII is sent.
TEST(ScreenLayout, EveryReachableScreenFitsEveryWidth) {
    RunningScene app;
    Engine& engine = app.session.engine();
    StateSpace space(engine, 1000);
    ASSERT_TRUE(space.complete());
    BufferLog unused;
    Trial looking(engine, unused);
    for (std::size_t s = 0; s < space.size(); ++s) {
        space.enter(s);
        ScreenModel view = build_screen_model(engine, 1, nullptr, {});
        for (Charset charset : {Charset::Unicode, Charset::Ascii}) {
            for (int width : {38, 45, 60, 78, 118, 200}) {
                BodyLayout body = layout_body(view, width, charset);
                for (const Line& line : body.lines) {
                    std::string text = plain_text(line);
                    EXPECT_LE(display_width(text), width) << text;
                    if (charset == Charset::Ascii) {
                        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
                            return (c & 0x80) == 0;
                        })) << text;
                    }
                }
            }
        }
    }
}

// The shipped scene, once the build has made it: every screen and page laid out alone,
// its content from real sheets, fits every width and keeps to ASCII when asked.
TEST(ShippedSceneLayout, EveryScreenFitsEveryWidth) {
    if (!std::ifstream(FORMULARY_SHIPPED_SCENE)) {
        GTEST_SKIP() << "not built yet: " << FORMULARY_SHIPPED_SCENE;
    }
    auto loaded = load_scene_file(FORMULARY_SHIPPED_SCENE, app_classes());
    ASSERT_TRUE(loaded.ok());
    BufferLog log;
    Engine engine(log);
    engine.load(std::move(loaded.value()));
    std::vector<const Node*> order;
    engine.for_each_node([&](const Node& n) { order.push_back(&n); });
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!is_covering(order[i]->kind)) {
            continue;
        }
        ScreenModel view;
        view.body.push_back(screen_item(*order[i], 1, order[i]));
        for (std::size_t j = i + 1;
             j < order.size() && order[j]->path.size() > order[i]->path.size(); ++j) {
            if (order[j]->kind != NodeKind::Group && order[j]->kind != NodeKind::Bar) {
                view.body.push_back(screen_item(*order[j], 1, order[i]));
            }
        }
        for (Charset charset : {Charset::Unicode, Charset::Ascii}) {
            for (int width : {38, 78, 158}) {
                for (const Line& line : layout_body(view, width, charset).lines) {
                    std::string text = plain_text(line);
                    EXPECT_LE(display_width(text), width) << order[i]->id << ": " << text;
                    if (charset == Charset::Ascii) {
                        EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                                                [](char c) { return (c & 0x80) == 0; }))
                            << order[i]->id << ": " << text;
                    }
                }
            }
        }
    }
}

TEST(BarStrip, ScrollsByWholeButtonsToShowTheFocusedOne) {
    RunningScene app;
    app.press("home-mathematics");
    const std::vector<BarButton> buttons = app.screen().bars.at(0).buttons;
    const std::string last = buttons.back().ref.id;
    BarStrip strip = layout_bar(buttons, 40, Charset::Unicode, last, 0);
    EXPECT_GT(strip.first, 0);
    EXPECT_LE(line_width(strip.line), 40);
    std::string text = plain_text(strip.line);
    EXPECT_EQ(text.rfind("‹", 0), 0u) << "an arrow marks buttons to the left";
    EXPECT_NE(text.find(" SI prefixes "), std::string::npos);
    int end = 0;
    for (const BarStrip::Hit& hit : strip.hits) {
        EXPECT_GE(hit.begin, end) << "hits do not overlap";
        EXPECT_LE(hit.end, 40);
        end = hit.end;
    }
    EXPECT_EQ(strip.hits.back().button, last);

    // Focus already in view leaves the strip where it is; from the start, the right arrow.
    BarStrip again = layout_bar(buttons, 40, Charset::Unicode,
                                buttons[static_cast<std::size_t>(strip.first)].ref.id, strip.first);
    EXPECT_EQ(again.first, strip.first);
    BarStrip start = layout_bar(buttons, 40, Charset::Unicode, buttons.front().ref.id, 0);
    EXPECT_EQ(start.first, 0);
    EXPECT_EQ(plain_text(start.line).rfind(" Home ", 0), 0u);
    EXPECT_EQ(start.hits.back().button, "");
    EXPECT_EQ(start.hits.back().scroll, +1);
    EXPECT_EQ(start.hits.back().end, 40);
}

class Frames : public ::testing::Test {
protected:
    Frame frame(int columns, int lines, std::optional<AdBanner> banner) {
        view = app.screen();
        body = layout_body(view, body_width(columns), Charset::Unicode);
        FrameInput in;
        in.columns = columns;
        in.lines = lines;
        in.screen = &view;
        in.body = &body;
        in.focus = &focus;
        in.banner = std::move(banner);
        in.status = "status";
        return compose_frame(in);
    }

    std::vector<std::string> text(const Frame& f) {
        std::vector<std::string> out;
        for (const Row& row : f.rows) {
            out.push_back(plain_text(row.line));
        }
        return out;
    }

    RunningScene app;
    ScreenModel view;
    BodyLayout body;
    Focus focus;
};

TEST_F(Frames, TheBannerStandsInRowsOfItsOwnAtTopCentre) {
    app.press("home-mathematics");  // places the banner as well
    ASSERT_TRUE(app.ads->banner().has_value());
    Frame f = frame(80, 30, app.ads->banner());
    auto rows = text(f);
    ASSERT_EQ(rows.size(), 30u);
    // 320x50 points with a margin of 5: a 40 x 4 box, one row down, centred.
    EXPECT_EQ(f.plan.regions.banner_rows, 5);
    EXPECT_EQ(rows[0], std::string(80, ' '));
    EXPECT_EQ(columns_of(rows[1], "┌"), std::vector<int>{20});
    EXPECT_NE(rows[2].find("Advertisement"), std::string::npos);
    EXPECT_NE(rows[3].find("Test advert"), std::string::npos);
    EXPECT_EQ(columns_of(rows[4], "┘"), std::vector<int>{59});
    EXPECT_NE(rows[5].find(" Home "), std::string::npos) << "the bar comes under the banner";
    EXPECT_EQ(rows[6], " Mathematics" + std::string(68, ' '));
    EXPECT_NE(rows[7].find("Special functions"), std::string::npos);
    EXPECT_EQ(rows[29].rfind(" status", 0), 0u);
    for (const std::string& row : rows) {
        EXPECT_EQ(display_width(row), 80) << row;
    }
}

TEST_F(Frames, TheBannerShrinksToFitSmallTerminals) {
    app.press("home-mathematics");
    struct Case {
        int columns, lines;
        int slot_rows;
        int box_width;
        std::string text;  // on the box's first inner row
    };
    const Case cases[] = {
        {40, 20, 5, 40, "Advertisement"},
        {30, 24, 5, 30, "Advertisement"},
        {40, 12, 4, 40, "Advertisement"},  // without its margin
        {40, 10, 3, 40, "Advertisement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
        Frame f = frame(c.columns, c.lines, app.ads->banner());
        EXPECT_EQ(f.plan.regions.banner_rows, c.slot_rows);
        EXPECT_EQ(f.plan.regions.bars_first, c.slot_rows);
        const BannerSlot& slot = *f.plan.banner;
        EXPECT_EQ(display_width(slot.rows.front()), c.box_width);
        EXPECT_NE(slot.rows[1].find(c.text), std::string::npos) << slot.rows[1];
        EXPECT_GE(f.plan.regions.body_rows, 1);
        for (const std::string& row : text(f)) {
            EXPECT_EQ(display_width(row), c.columns) << row;
        }
    }
}

// At every size, and at either end, the banner's rows are its own: no bar, title, body
// line or status line is drawn on them.
TEST(BannerSlot, NeverSharesARowWithTextOrAButton) {
    for (AdPosition anchor : {AdPosition::TopCenter, AdPosition::Bottom}) {
        const AdBanner banner{320, 50, anchor, 5, "unit"};
        for (int columns = 20; columns <= 120; columns += 7) {
            for (int lines = 6; lines <= 50; ++lines) {
                const Regions r =
                    plan_screen(columns, lines, banner, 1, true, Charset::Unicode).regions;
                auto in_banner = [&](int row) {
                    return row >= r.banner_first && row < r.banner_first + r.banner_rows;
                };
                SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(lines));
                for (int row = r.bars_first; row < r.bars_first + r.bars; ++row) {
                    EXPECT_FALSE(in_banner(row)) << "bar";
                }
                for (int row = r.body_first; row < r.body_first + r.body_rows; ++row) {
                    EXPECT_FALSE(in_banner(row)) << "body";
                }
                EXPECT_FALSE(r.title_row >= 0 && in_banner(r.title_row)) << "title";
                EXPECT_FALSE(in_banner(r.status_row)) << "status";
                EXPECT_LE(r.banner_first + r.banner_rows, lines);
            }
        }
    }
}

TEST_F(Frames, ABottomBannerStandsAboveTheStatusLine) {
    app.press("home-mathematics");
    SimulatedAdPlugin::Banner banner{320, 50, AdPosition::BottomCenter, 5, "low"};
    Frame f = frame(80, 30, banner);
    auto rows = text(f);
    const Regions& r = f.plan.regions;
    EXPECT_EQ(r.bars_first, 0);
    EXPECT_EQ(r.banner_first + r.banner_rows, 29);
    EXPECT_EQ(r.body_first + r.body_rows, r.banner_first) << "the body stops above the slot";
    EXPECT_NE(rows[static_cast<std::size_t>(r.banner_first + 1)].find("Advertisement"),
              std::string::npos);
}

TEST_F(Frames, TheFocusedButtonIsMarkedAndItsLabelReversed) {
    app.press("home-mathematics");
    focus.key = {"topic-gamma", -1};
    Frame f = frame(80, 30, std::nullopt);
    auto rows = text(f);
    auto at = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
        return r.find("Gamma function") != std::string::npos;
    });
    ASSERT_NE(at, rows.end());
    const Row& row = f.rows[static_cast<std::size_t>(at - rows.begin())];
    EXPECT_EQ(at->rfind("▌", 0), 0u);
    EXPECT_EQ(row.emphasis, Row::Emphasis::Reverse);
    EXPECT_EQ(row.begin, 5) << "past the gutter, the indent and the marker";
    EXPECT_EQ(row.end, 5 + display_width("Gamma function"));
}

}  // namespace
}  // namespace formulary::tui
