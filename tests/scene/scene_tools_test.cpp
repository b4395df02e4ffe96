// The explorer and the checker on small scenes that each hold one fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "adplugin/AdServices.h"
#include "adplugin/ScriptedAdPlugin.h"
#include "engine/SceneLoader.h"
#include "engine/StateSpace.h"
#include "explore/Exploration.h"
#include "explore/SceneCheck.h"
#include "registry/AppClasses.h"

namespace formulary {
namespace {

struct Loaded {
    explicit Loaded(const std::string& scene) {
        engine.lend(&services.live, &services.on_trial);
        auto loaded = load_scene(scene, app_classes());
        if (!loaded.ok()) {
            ADD_FAILURE() << loaded.problems().front().to_string();
            return;
        }
        engine.load(std::move(loaded.value()));
        engine.frame();
    }
    ScriptedAdPlugin ads;
    AdServices services{ads};
    BufferLog log;
    Engine engine{log};
};

// A home screen with a button that opens a page through General, and a way back.
std::string scene_with(const std::string& page_children, const std::string& extra = "",
                       const std::string& first = "") {
    return R"({"root": {"id": "app", "controllers": [
        {"id": "open", "class": "General", "refs": {"HomePannel": "page", "MainMenu": "none"}},
        {"id": "close", "class": "General", "refs": {"HomePannel": "home", "MainMenu": "page"}}],
      "children": [)" +
           first + R"(
        {"id": "home", "kind": "screen", "base": true, "title": "Home", "children": [
          {"id": "go", "button": {"label": "Go", "onPress": [["open", "BackToHome"]]}}]},
        {"id": "none", "active": false},
        {"id": "page", "kind": "page", "title": "Page", "active": false,
         "content": [{"text": "words"}], "children": [)" +
           page_children + R"(]})" + extra + R"(]}})";
}

const std::string back = R"({"id": "back", "button": {"onPress": [["close", "BackToHome"]]}})";

std::vector<std::string> findings(const std::string& scene) {
    Loaded loaded(scene);
    std::vector<std::string> out;
    for (const Finding& f : explore_scene(loaded.engine, {.max_states = 1000}).findings) {
        out.push_back(f.what);
    }
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(Explorer, FindsNothingWrongWithASoundScene) {
    Loaded loaded(scene_with(back));
    ExplorationReport report = explore_scene(loaded.engine, {.max_states = 1000});
    EXPECT_TRUE(report.findings.empty()) << describe(report.findings.front());
    EXPECT_EQ(report.states, 2u);
    EXPECT_EQ(report.incomplete, "");
}

TEST(Explorer, ReportsEachKindOfFault) {
    struct Case {
        const char* name;
        std::string scene;
        const char* expected;
    };
    const Case cases[] = {
        {"a page with no way back", scene_with(""), "home cannot be reached"},
        {"a press that fails", scene_with(back + R"(, {"id": "bad", "button": {"onPress":
             [["open-broken", "BackToHome"]]}, "controllers": [{"id": "open-broken",
             "class": "General", "refs": {"HomePannel": "page"}}]})"),
         "NullReferenceError"},
        {"a page no path reaches", scene_with(back, R"(, {"id": "lost", "kind": "page",
             "active": false})"),
         "no path reaches the page \"lost\""},
        {"two screens at once",
         scene_with(back, "", R"({"id": "stale", "kind": "screen", "title": "Stale"},)"),
         "two screens at once: \"page\" over \"stale\""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(has(findings(c.scene), c.expected)) << c.name;
    }
}

// `count` switches side by side on the home screen, each two buttons that show one of its
// two panels and hide the other, and a page with a way back: 2^(count+1) states, more than a
// search can hold for twenty.
std::string toggles(int count) {
    std::string controllers = R"(
        {"id": "open", "class": "General", "refs": {"HomePannel": "page", "MainMenu": "none"}},
        {"id": "close", "class": "General", "refs": {"HomePannel": "home", "MainMenu": "page"}})";
    std::string switches;
    for (int i = 0; i < count; ++i) {
        const std::string a = "a" + std::to_string(i);
        const std::string b = "b" + std::to_string(i);
        for (const auto& [shown, hidden] : {std::pair(a, b), std::pair(b, a)}) {
            controllers += R"(, {"id": "show-)" + shown + R"(", "class": "General", "refs": {)" +
                           R"("HomePannel": ")" + shown + R"(", "MainMenu": ")" + hidden + R"("}})";
            switches += R"({"id": "to-)" + shown + R"(", "button": {"onPress": [["show-)" + shown +
                        R"(", "BackToHome"]]}}, )";
        }
        switches += R"({"id": ")" + a + R"("}, {"id": ")" + b + R"(", "active": false}, )";
    }
    return R"({"root": {"id": "app", "controllers": [)" + controllers + R"(], "children": [
        {"id": "home", "kind": "screen", "base": true, "title": "Home", "children": [)" +
           switches + R"({"id": "go", "button": {"onPress": [["open", "BackToHome"]]}}]},
        {"id": "none", "active": false},
        {"id": "page", "kind": "page", "title": "Page", "active": false,
         "content": [{"text": "words"}], "children": [)" +
           back + "]}]}}";
}

TEST(Explorer, StopsAtItsBudgetAndSaysHowFarItGot) {
    using namespace std::chrono_literals;
    Loaded small(toggles(3));
    ExplorationReport all =
        explore_scene(small.engine, {.max_time = std::chrono::milliseconds::max()});
    ASSERT_EQ(all.states, 16u);
    ASSERT_TRUE(all.findings.empty()) << describe(all.findings.front());

    struct Case {
        const char* name;
        SearchBudget budget;
        std::string why;
    };
    const Case cases[] = {
        {"states", {.max_states = 100}, ", as many as the search may find"},
        {"memory", {.max_bytes = 64 << 10}, " before the search held more than 65536 bytes"},
        {"time", {.max_time = 20ms}, " before its time of 20 ms ran out"},
    };
    Loaded loaded(toggles(20));
    for (const Case& c : cases) {
        ExplorationReport report = explore_scene(loaded.engine, c.budget);
        const std::string expected = "incomplete: " + std::to_string(report.states) +
                                     " states explored" + c.why +
                                     "; ways home and pages no path reaches are not checked";
        EXPECT_EQ(report.incomplete, expected) << c.name;
        // Pages found last have no way home yet, their buttons unpressed: no finding says so.
        ASSERT_EQ(report.findings.size(), 1u) << c.name << ": " << describe(report.findings.back());
        EXPECT_EQ(report.findings.front().what, expected) << c.name;
        EXPECT_LE(report.states, std::min<std::size_t>(c.budget.max_states, 1 << 19)) << c.name;
    }
}

TEST(StateSpace, HoldsLittleMoreThanItsMemoryBudgetAndLeavesTheEngineAsItWas) {
    Loaded loaded(toggles(20));
    const Engine::State before = loaded.engine.snapshot();
    for (std::size_t budget : {std::size_t{16} << 10, std::size_t{1} << 20}) {
        StateSpace space(loaded.engine, SearchBudget{.max_bytes = budget});
        EXPECT_EQ(space.stopped_by(), StateSpace::Limit::Memory);
        EXPECT_GT(space.bytes(), budget);
        EXPECT_LE(space.bytes(), 2 * budget) << "a growth of each part at the most";
        EXPECT_TRUE(loaded.engine.snapshot() == before);
    }
}

TEST(Checker, WarnsOfASearchCutShort) {
    Loaded loaded(toggles(20));
    std::vector<std::string> warnings;
    for (const CheckProblem& p : check_scene(loaded.engine, {}, {.max_bytes = 0})) {
        if (p.severity == CheckProblem::Severity::Warning) {
            warnings.push_back(p.where + ": " + p.what);
        }
    }
    EXPECT_TRUE(has(warnings,
                    "states: incomplete: 1 state explored before the search held more "
                    "than 0 MiB"));
}

TEST(Checker, ListsEveryProblemWithWhereItIs) {
    // Every reference but the bar's bound, so that handlers have effects to compare.
    const std::string scene = R"({"root": {"id": "app", "controllers": [
        {"id": "menu", "class": "HomeMenu", "refs": {"HomeMenuPannel": "home",
          "MathematicsPannel": "c1", "ChemistryPannel": "c2", "PhysicsPannel": "c3",
          "UniversalConstantsPannel": "c4", "GreekAlphabetsPannel": "c5",
          "MeasurementUnitsPannel": "c6", "UnitConversionPannel": "c7",
          "InternationSystemPrefixesPannel": "c8"}}],
      "children": [{"id": "c1"}, {"id": "c2"}, {"id": "c3"}, {"id": "c4"}, {"id": "c5"},
                   {"id": "c6"}, {"id": "c7"}, {"id": "c8"},
        {"id": "home", "kind": "screen", "title": "Same", "children": [
          {"id": "open", "button": {"onPress": [["menu", "MathematicsBtn"]]}}]},
        {"id": "empty", "kind": "page", "title": "Same", "active": false, "children": [
          {"id": "hidden-forever", "button": {"onPress": [["menu", "BackToHomeMenu"]]}}]},
        {"id": "formulas", "kind": "text", "content": [
          {"formula": "\\frac{a}{"}, {"text": "fine $x^2$ and broken $\\sqrt{$"},
          {"formula": "\\foo x", "source": "m/a.sheet:7"},
          {"formula": "\\frac{a}{", "source": "m/b.sheet:3"}]}]}})";
    Loaded loaded(scene);
    FormulaChecker katex{{"node", FORMULARY_FORMULA_CHECKER}};
    std::vector<std::string> lines;
    for (const CheckProblem& p : check_scene(loaded.engine, katex, {.max_states = 1000})) {
        lines.push_back(std::string(p.severity == CheckProblem::Severity::Error ? "E " : "W ") +
                        p.where + ": " + p.what);
    }
    const char* expected[] = {
        "E controller \"menu\" (HomeMenu) on \"app\": reference \"UpperScrollerMenuPannel\" is "
        "unbound",
        "E button \"hidden-forever\": can never be pressed",
        "handler \"ChemistryBtn\" has no button",
        "E node \"empty\": \"Same\" has no content",
        "title \"Same\" is also the title of \"home\"",
        "cannot render \"\\frac{a}{\"",
        // A formula used twice is checked once and reported at each place it is used.
        "E m/b.sheet:3 (node \"formulas\"): cannot render \"\\frac{a}{\"",
        "cannot render \"\\sqrt{\"",
        "E m/a.sheet:7 (node \"formulas\"): the terminal cannot typeset \"\\foo x\": unknown "
        "command \\foo (byte 0)",
    };
    for (const char* e : expected) {
        EXPECT_TRUE(has(lines, e)) << "missing: " << e;
    }
    EXPECT_FALSE(has(lines, "x^2"));
    EXPECT_FALSE(has(lines, "\"BackToHomeMenu\" has no button")) << "it has one";
}

}  // namespace
}  // namespace formulary
