// The home menu, the category bar and the home-return controller.

#include <gtest/gtest.h>

#include "tests/support/ControllerHarness.h"
#include "tests/support/StepCheck.h"

namespace formulary::testing {
namespace {

const std::vector<std::string> categories = {
    "MathematicsPannel",    "ChemistryPannel",
    "PhysicsPannel",        "UniversalConstantsPannel",
    "GreekAlphabetsPannel", "MeasurementUnitsPannel",
    "UnitConversionPannel", "InternationSystemPrefixesPannel"};
const std::vector<std::string> category_handlers = {
    "MathematicsBtn",    "ChemistryBtn",
    "PhysicsBtn",        "UniversalConstantsBtn",
    "GreekAlphabetsBtn", "MeasurementUnitsBtn",
    "UnitConversionBtn", "InternationSystemPrefixesBtn"};

class CategoryMenuTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CategoryMenuTest, PublishesItsReferencesAndHandlersByExactName) {
    ControllerHarness h(GetParam());
    std::vector<std::string> fields = categories;
    fields.push_back("HomeMenuPannel");
    fields.push_back("UpperScrollerMenuPannel");
    EXPECT_EQ(h.field_names(), fields);
    std::vector<std::string> handlers = {"OnStart"};
    handlers.insert(handlers.end(), category_handlers.begin(), category_handlers.end());
    handlers.push_back("BackToHomeMenu");
    EXPECT_EQ(h.handler_names(), handlers);
}

// Category handler k sets the eight category panels in order, k shown, then shows the
// bar; BackToHomeMenu hides all eight, then the bar. Neither touches the home menu.
TEST_P(CategoryMenuTest, EachHandlerTakesItsStepsAndStopsAtAnUnboundOne) {
    for (std::size_t k = 0; k < categories.size(); ++k) {
        expect_steps(
            GetParam(), category_handlers[k],
            one_of(categories, {categories[k]}) + Steps{{"UpperScrollerMenuPannel", true}});
    }
    expect_steps(GetParam(), "BackToHomeMenu",
                 hidden(categories) + Steps{{"UpperScrollerMenuPannel", false}});
}

TEST_P(CategoryMenuTest, MovesStraightFromOneCategoryToAnother) {
    ControllerHarness h(GetParam());
    h.run("PhysicsBtn");
    h.run("MeasurementUnitsBtn");
    EXPECT_FALSE(h.flag("PhysicsPannel"));
    EXPECT_TRUE(h.flag("MeasurementUnitsPannel"));
    EXPECT_TRUE(h.flag("UpperScrollerMenuPannel"));
    auto before = h.flags();
    h.run("MeasurementUnitsBtn");
    EXPECT_EQ(h.flags(), before) << "opening the open category changes nothing";
}

TEST_P(CategoryMenuTest, BackToHomeMenuLeavesAHiddenHomeMenuHidden) {
    ControllerHarness h(GetParam(), {.panels_active = false});
    h.run("ChemistryBtn");
    h.run("BackToHomeMenu");
    EXPECT_FALSE(h.flag("HomeMenuPannel"));
    auto at_home = h.flags();
    h.run("BackToHomeMenu");
    EXPECT_EQ(h.flags(), at_home);
}

INSTANTIATE_TEST_SUITE_P(BothMenus, CategoryMenuTest,
                         ::testing::Values("HomeMenu", "MathematicsScroller"));

TEST(HomeMenuStart, ShowsTheHomeMenuAndHidesTheBarLeavingCategoriesAlone) {
    ControllerHarness h("HomeMenu", {.panels_active = true, .start = true});
    EXPECT_TRUE(h.flag("HomeMenuPannel"));
    EXPECT_FALSE(h.flag("UpperScrollerMenuPannel"));
    for (const std::string& category : categories) {
        EXPECT_TRUE(h.flag(category)) << category;
    }
    h.frame();
    h.set("UpperScrollerMenuPannel", true);
    h.frame();
    EXPECT_TRUE(h.flag("UpperScrollerMenuPannel")) << "the start hook ran a second time";
}

TEST(HomeMenuStart, IsOfferedToButtonsAndTakesItsStepsAgain) {
    expect_steps("HomeMenu", "OnStart",
                 {{"HomeMenuPannel", true}, {"UpperScrollerMenuPannel", false}});
    expect_steps("MathematicsScroller", "OnStart", {});
}

TEST(HomeMenuStart, StopsAtAnUnboundHomeMenuLeavingTheBarAsTheSceneSetIt) {
    ControllerHarness h("HomeMenu",
                        {.unbound = {"HomeMenuPannel"}, .panels_active = true, .start = true});
    EXPECT_TRUE(h.flag("UpperScrollerMenuPannel"));
    ASSERT_EQ(h.take_log().size(), 1u);
    h.run("PhysicsBtn");
    EXPECT_TRUE(h.take_log().empty()) << "no handler uses the home menu reference";
}

TEST(MathematicsScrollerStart, DoesNothing) {
    ControllerHarness h("MathematicsScroller", {.panels_active = true, .start = true});
    for (const auto& [field, value] : h.flags()) {
        EXPECT_TRUE(value) << field;
    }
}

TEST(General, BackToHomeShowsOnePanelAndHidesTheOther) {
    ControllerHarness h("General");
    EXPECT_EQ(h.field_names(), (std::vector<std::string>{"HomePannel", "MainMenu"}));
    EXPECT_EQ(h.handler_names(), (std::vector<std::string>{"BackToHome"}));
    EXPECT_EQ(h.type().frame_hook, FrameHook::Declared);
    expect_steps("General", "BackToHome", {{"HomePannel", true}, {"MainMenu", false}});
}

}  // namespace
}  // namespace formulary::testing
