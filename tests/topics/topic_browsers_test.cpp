// The twenty-two topic page controllers, checked member by member against the rows of
// their family and the family's index table, not against the code's own tables.

#include <gtest/gtest.h>

#include "tests/support/ControllerHarness.h"
#include "tests/support/StepCheck.h"

namespace formulary::testing {
namespace {

const std::vector<std::string> page_fields = {
    "one",       "two",      "three",    "four",   "five",      "six",      "seven",   "eight",
    "nine",      "ten",      "Eleven",   "Twelve", "thirteen",  "fourteen", "fifteen", "sixteen",
    "seventeen", "eighteen", "nineteen", "twenty", "TwentyOne", "twentytwo"};
const std::vector<std::string> page_handlers = {
    "One_Btn",       "Two_Btn",       "Three_Btn",    "four_Btn",      "five_Btn",
    "Six_Btn",       "Seven_Btn",     "eight_Btn",    "nine_Btn",      "ten_Btn",
    "eleven_Btn",    "twelve_Btn",    "thirteen_Btn", "fourrteen_Btn", "fifteen_Btn",
    "sixteen_Btn",   "seventeen_Btn", "eighteen_Btn", "nineteen_Btn",  "twenty_Btn",
    "twentyOne_Btn", "twentyTwo_Btn"};

struct Member {
    std::string name;
    std::size_t pages;     // N
    std::string menu;      // the menu reference's field name
    std::size_t handlers;  // K
    bool back_to_mathematics;
    bool frame_hook;
};

// clang-format off
const Member members[] = {
    {"Algebra",               20, "AlgebraMainMenuPannel",  20, false, true},
    {"Geometry",              15, "GeometryMainMenuPannel", 15, false, false},
    {"Trigonometry",          19, "AlgebraMainMenuPannel",  19, true,  true},
    {"DifferentialCalculas",  10, "GeometryMainMenuPannel", 10, false, false},
    {"IntegralCalculas",      10, "GeometryMainMenuPannel", 10, false, false},
    {"MultivariableCalculas", 15, "GeometryMainMenuPannel", 15, false, false},
    {"ProbabilityStatistics", 19, "AlgebraMainMenuPannel",  19, true,  true},
    {"LinearAlgebra",         22, "AlgebraMainMenuPannel",  22, false, true},
    {"DifferentialEquation",   9, "GeometryMainMenuPannel", 10, false, false},
    {"FourierSeries",         17, "AlgebraMainMenuPannel",  19, true,  true},
    {"DiscreateMathematics",   9, "GeometryMainMenuPannel", 10, false, false},
    {"BetaGamma",              2, "GeometryMainMenuPannel",  2, false, false},
    {"Mechanics",             14, "GeometryMainMenuPannel", 14, false, false},
    {"Waves",                  8, "GeometryMainMenuPannel", 10, false, false},
    {"Thermodynamics",         7, "GeometryMainMenuPannel", 10, false, false},
    {"Electromagnetism",      16, "AlgebraMainMenuPannel",  19, true,  true},
    {"Optics",                 6, "GeometryMainMenuPannel", 10, false, false},
    {"FluidMechanics",        11, "AlgebraMainMenuPannel",  11, true,  false},
    {"ModernPhysics",          5, "GeometryMainMenuPannel",  5, false, false},
    {"Electrochemistry",       2, "GeometryMainMenuPannel",  2, false, false},
    {"Solutions",              4, "GeometryMainMenuPannel",  5, false, false},
    {"Stoichiometry",          3, "GeometryMainMenuPannel",  5, false, false},
};
// clang-format on

std::vector<std::string> pages_of(const Member& m) {
    return {page_fields.begin(), page_fields.begin() + static_cast<std::ptrdiff_t>(m.pages)};
}

void PrintTo(const Member& member, std::ostream* out) {
    *out << member.name;
}

class TopicMemberTest : public ::testing::TestWithParam<Member> {};

TEST_P(TopicMemberTest, BearsExactlyTheNamesOfItsRow) {
    const Member& m = GetParam();
    ControllerHarness h(m.name);
    std::vector<std::string> fields = pages_of(m);
    fields.push_back(m.menu);
    EXPECT_EQ(h.field_names(), fields);
    std::vector<std::string> handlers = {"BackToMenu"};
    if (m.back_to_mathematics) {
        handlers.push_back("BackToMathematics");
    }
    handlers.insert(handlers.end(), page_handlers.begin(),
                    page_handlers.begin() + static_cast<std::ptrdiff_t>(m.handlers));
    EXPECT_EQ(h.handler_names(), handlers);
    EXPECT_EQ(h.type().frame_hook == FrameHook::Declared, m.frame_hook);
}

// Page k alone ends up shown among the member's pages, set in field order; BackToMenu
// and the surplus handlers hide every page; the menu is never touched.
TEST_P(TopicMemberTest, FollowsTheFamilyRule) {
    const Member& m = GetParam();
    const auto pages = pages_of(m);
    expect_steps(m.name, "BackToMenu", hidden(pages));
    if (m.back_to_mathematics) {
        expect_steps(m.name, "BackToMathematics", {});
    }
    for (std::size_t k = 0; k < m.handlers; ++k) {
        if (m.name == "Solutions" && page_handlers[k] == "five_Btn") {
            continue;  // the family's one departure, below
        }
        expect_steps(m.name, page_handlers[k],
                     k < m.pages ? one_of(pages, {pages[k]}) : hidden(pages));
    }
}

TEST_P(TopicMemberTest, AShownPageAfterAnUnboundOneStaysShown) {
    const Member& m = GetParam();
    if (m.pages < 3) {
        GTEST_SKIP() << "needs a page after the unbound one";
    }
    ControllerHarness h(m.name, {.unbound = {"two"}});
    h.run("Three_Btn");
    EXPECT_FALSE(h.flag("three")) << "stopped at page two's step";
    h.set("three", true);
    h.run("One_Btn");
    EXPECT_TRUE(h.flag("one"));
    EXPECT_TRUE(h.flag("three"));
    EXPECT_EQ(h.take_log().size(), 2u);
}

TEST_P(TopicMemberTest, StartAndFrameHooksChangeNothing) {
    const Member& m = GetParam();
    for (bool initial : {false, true}) {
        ControllerHarness h(m.name, {.panels_active = initial, .start = true});
        h.frame();
        for (const auto& [field, value] : h.flags()) {
            EXPECT_EQ(value, initial) << field;
        }
        EXPECT_TRUE(h.take_log().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Family, TopicMemberTest, ::testing::ValuesIn(members),
                         [](const auto& info) { return info.param.name; });

TEST(Solutions, FiveBtnHidesThreePagesAndLeavesFourAlone) {
    expect_steps("Solutions", "five_Btn", {{"one", false}, {"two", false}, {"three", false}});

    ControllerHarness h("Solutions");
    h.run("four_Btn");
    h.run("five_Btn");
    EXPECT_TRUE(h.flag("four"));
    h.run("BackToMenu");
    EXPECT_FALSE(h.flag("four"));

    ControllerHarness via_two("Solutions");
    via_two.run("Two_Btn");
    via_two.run("five_Btn");
    ControllerHarness via_menu("Solutions");
    via_menu.run("Two_Btn");
    via_menu.run("BackToMenu");
    EXPECT_EQ(via_two.flags(), via_menu.flags());
}

}  // namespace
}  // namespace formulary::testing
