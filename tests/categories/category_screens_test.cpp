// The Mathematics, Physics and Chemistry screens, checked against their screens' step
// lists and against the irregular cases each screen has.

#include <gtest/gtest.h>

#include "tests/support/ControllerHarness.h"
#include "tests/support/StepCheck.h"

namespace formulary::testing {
namespace {

const std::vector<std::string> twelve_subjects = {"AlgebraPannel",
                                                  "GeometryPannel",
                                                  "TrigonometryPannel",
                                                  "DifferentialCalculasPannl",
                                                  "IntegralCalculas",
                                                  "MultivariableCalculasPannel",
                                                  "PropbabilityAndStatisticsPabnnel",
                                                  "LinearAlgebraPannel",
                                                  "DifferentialEquationPannel",
                                                  "FourierSeriesPannel",
                                                  "DiscreteMathematicsPannel",
                                                  "BetaAndGamaPannel"};
const std::vector<std::string> subject_handlers = {"AlgebraButton",
                                                   "GeometryButton",
                                                   "TrigonometryButton",
                                                   "DifferentialCalculasButton",
                                                   "IntegralCalculasButton",
                                                   "MultivariableCalculasButton",
                                                   "PropbabilityAndStatisticsButton",
                                                   "LinearAlgebraButton",
                                                   "DifferentialEquationButton",
                                                   "FourierSeriesButton",
                                                   "DiscreteMathematicsButton",
                                                   "BetaAndGamaButton"};
const std::vector<std::string> twelve_pages = {"one",  "two", "three",  "four",
                                               "five", "six", "seven",  "eight",
                                               "nine", "ten", "Eleven", "Twelve"};
const std::vector<std::string> category_page_handlers = {
    "One_Btn",   "Two_Btn",   "Three_Btn", "Four_Btn", "Five_Btn",   "six_Btn",
    "seven_Btn", "Eight_Btn", "Nine_Btn",  "Ten_Btn",  "Eleven_Btn", "Twelve_Btn"};

std::vector<std::string> first(const std::vector<std::string>& names, std::size_t n) {
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n)};
}

const Steps hide_bar = {{"UprScrollerPannel", false}};

// A category screen with subject panels: Mathematics has all twelve, Physics the first
// seven and twelve subject handlers all the same.
struct SubjectScreen {
    std::string name;
    std::size_t subjects;
    std::size_t pages;
};

class SubjectScreenTest : public ::testing::TestWithParam<SubjectScreen> {};

TEST_P(SubjectScreenTest, PublishesItsFieldsAndHandlersInDeclaredOrder) {
    const SubjectScreen& screen = GetParam();
    ControllerHarness h(screen.name);
    std::vector<std::string> fields = first(twelve_pages, screen.pages);
    for (const char* f : {"MainPanl", "UprScrollerPannel", "HomeMenuPanl"}) {
        fields.push_back(f);
    }
    for (const std::string& s : first(twelve_subjects, screen.subjects)) {
        fields.push_back(s);
    }
    EXPECT_EQ(h.field_names(), fields);
    std::vector<std::string> handlers = {"BackToHomeMenu", "BackToMainMenu"};
    handlers.insert(handlers.end(), subject_handlers.begin(), subject_handlers.end());
    for (const std::string& p : first(category_page_handlers, screen.pages)) {
        handlers.push_back(p);
    }
    EXPECT_EQ(h.handler_names(), handlers);
}

TEST_P(SubjectScreenTest, EveryHandlerTakesTheStepsOfItsScreen) {
    const SubjectScreen& screen = GetParam();
    const auto subjects = first(twelve_subjects, screen.subjects);
    const auto pages = first(twelve_pages, screen.pages);

    expect_steps(screen.name, "BackToHomeMenu",
                 {{"HomeMenuPanl", true}, {"MainPanl", false}, {"UprScrollerPannel", false}});
    expect_steps(screen.name, "BackToMainMenu",
                 Steps{{"MainPanl", true}, {"UprScrollerPannel", true}, {"HomeMenuPanl", false}} +
                     hidden(subjects));
    for (std::size_t k = 0; k < subject_handlers.size(); ++k) {
        // A subject past the screen's own shows nothing; beta and gamma of mathematics
        // shows discrete mathematics as well.
        std::vector<std::string> shown;
        if (k < subjects.size()) {
            shown.push_back(subjects[k]);
        }
        if (subject_handlers[k] == "BetaAndGamaButton" && screen.subjects == 12) {
            shown.push_back("DiscreteMathematicsPannel");
        }
        bool leaves_bar = k < 2;  // algebra and geometry
        expect_steps(screen.name, subject_handlers[k],
                     one_of(subjects, shown) + (leaves_bar ? Steps{} : hide_bar));
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
        expect_steps(screen.name, category_page_handlers[k], one_of(pages, {pages[k]}));
    }
}

TEST_P(SubjectScreenTest, StartHookHidesTheHomeMenuAndShowsTheSubjectList) {
    const std::string& name = GetParam().name;
    ControllerHarness h(name, {.panels_active = true, .start = true});
    auto flags = h.flags();
    EXPECT_FALSE(flags["HomeMenuPanl"]);
    flags.erase("HomeMenuPanl");
    for (const auto& [field, value] : flags) {
        EXPECT_TRUE(value) << field << " is no business of the start hook";
    }
    ControllerHarness no_list(name,
                              {.unbound = {"MainPanl"}, .panels_active = true, .start = true});
    EXPECT_FALSE(no_list.flag("HomeMenuPanl")) << "step 1 stays in force";
    EXPECT_EQ(no_list.take_log().size(), 1u);
}

TEST_P(SubjectScreenTest, AVisitThroughASubjectAndBackHome) {
    const std::string& name = GetParam().name;
    ControllerHarness h(name, {.panels_active = false});
    h.set("HomeMenuPanl", true);
    h.frame();
    EXPECT_TRUE(h.flag("MainPanl"));
    h.run("TrigonometryButton");
    h.run("Five_Btn");
    h.run("AlgebraButton");
    EXPECT_FALSE(h.flag("UprScrollerPannel")) << "algebra leaves the bar hidden";
    h.run("BackToMainMenu");
    h.run("GeometryButton");
    EXPECT_TRUE(h.flag("UprScrollerPannel")) << "geometry leaves the bar shown";
    h.run("BackToHomeMenu");
    h.run("BackToMainMenu");
    EXPECT_FALSE(h.flag("HomeMenuPanl"));
    EXPECT_TRUE(h.flag("MainPanl"));
    EXPECT_TRUE(h.flag("five")) << "no return handler touches the numbered pages";
}

INSTANTIATE_TEST_SUITE_P(Categories, SubjectScreenTest,
                         ::testing::Values(SubjectScreen{"Mathematics", 12, 12},
                                           SubjectScreen{"Physics", 7, 7}),
                         [](const auto& info) { return info.param.name; });

TEST(Mathematics, DiscreteMathematicsAfterBetaAndGammaHidesBetaAndGamma) {
    ControllerHarness h("Mathematics");
    h.run("BetaAndGamaButton");
    EXPECT_TRUE(h.flag("DiscreteMathematicsPannel"));
    EXPECT_TRUE(h.flag("BetaAndGamaPannel"));
    h.run("DiscreteMathematicsButton");
    EXPECT_TRUE(h.flag("DiscreteMathematicsPannel"));
    EXPECT_FALSE(h.flag("BetaAndGamaPannel"));
}

const std::vector<std::string> seven_pages = first(twelve_pages, 7);

TEST(Chemistry, PublishesItsFieldsAndHandlers) {
    ControllerHarness h("Chemistry");
    std::vector<std::string> fields = seven_pages;
    fields.push_back("MainPanl");
    EXPECT_EQ(h.field_names(), fields);
    std::vector<std::string> handlers = {"BackToMainMenu"};
    for (const std::string& p : first(category_page_handlers, 7)) {
        handlers.push_back(p);
    }
    EXPECT_EQ(h.handler_names(), handlers);
}

TEST(Chemistry, EveryHandlerTakesTheStepsOfItsScreen) {
    expect_steps("Chemistry", "BackToMainMenu", Steps{{"MainPanl", true}} + hidden(seven_pages));
    for (std::size_t k = 0; k < 7; ++k) {
        expect_steps("Chemistry", category_page_handlers[k], one_of(seven_pages, {seven_pages[k]}));
    }
}

TEST(Chemistry, PagesStandBesideTheSubjectListAndTheStartHookDoesNothing) {
    ControllerHarness h("Chemistry", {.panels_active = true, .start = true});
    for (const auto& [field, value] : h.flags()) {
        EXPECT_TRUE(value) << field;
    }
    h.run("Three_Btn");
    h.run("seven_Btn");
    EXPECT_TRUE(h.flag("MainPanl")) << "the page handlers never hide the subject list";
    EXPECT_TRUE(h.flag("seven"));
    EXPECT_FALSE(h.flag("three"));
}

}  // namespace
}  // namespace formulary::testing
