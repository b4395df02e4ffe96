// The engine's life cycle, press delivery, error containment and scene changes, watched
// through a probe controller that records its hooks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "framework/SceneHost.h"
#include "tests/support/ControllerHarness.h"

namespace formulary::testing {
namespace {

std::vector<std::string> events;

class Probe final : public ScreenController {
public:
    PanelRef a;
    PanelRef b;
    PanelRef c;
    std::string name;

    void ShowA() { show(a); }
    void HideA() { hide(a); }
    void SetAll() {
        show(a);
        show(b);
        show(c);
    }
    void Throw() { throw std::runtime_error("probe failure"); }
    void KeepAlive() { SceneHost::current().keep_alive(SceneHost::current().node_of(*this)); }
    void Nothing() {}

    static const ControllerClass binding;

private:
    void OnStart() override {
        events.push_back(name + ":start");
        if (name == "failing") {
            throw std::runtime_error("start failure");
        }
    }
    void OnFrame() override { events.push_back(name + ":frame"); }
};

constexpr ReferenceField probe_references[] = {reference<&Probe::a>("a"), reference<&Probe::b>("b"),
                                               reference<&Probe::c>("c")};
constexpr TextField probe_texts[] = {text<&Probe::name>("name")};
constexpr HandlerEntry probe_handlers[] = {
    handler<&Probe::ShowA>("ShowA"),         handler<&Probe::HideA>("HideA"),
    handler<&Probe::SetAll>("SetAll"),       handler<&Probe::Throw>("Throw"),
    handler<&Probe::KeepAlive>("KeepAlive"), handler<&Probe::Nothing>("Nothing")};

const ControllerClass Probe::binding{.name = "Probe",
                                     .references = probe_references,
                                     .handlers = probe_handlers,
                                     .texts = probe_texts,
                                     .frame_hook = FrameHook::Declared,
                                     .create = binding_detail::create<Probe>};

const ClassRegistry& classes() {
    static const ClassRegistry registry = registry_with({&Probe::binding});
    return registry;
}

// A probe "p1" on a visible node and a probe "p2" on a hidden one whose panel "a" is p2's
// own node; p1's buttons sit on the visible node.
constexpr const char* two_probes = R"({"root": {"id": "root", "children": [
  {"id": "one", "controllers": [{"id": "p1", "class": "Probe", "values": {"name": "p1"},
                                 "refs": {"a": "two", "b": "target"}}],
   "children": [
     {"id": "show-two", "button": {"label": "show", "onPress": [["p1", "ShowA"]]}},
     {"id": "hide-two", "button": {"label": "hide", "onPress": [["p1", "HideA"]]}},
     {"id": "failing-then-show", "button": {"onPress": [["p1", "SetAll"], ["p2", "ShowA"]]}},
     {"id": "throws", "button": {"onPress": [["p1", "Throw"]]}},
     {"id": "p2-show", "button": {"onPress": [["p2", "ShowA"]]}}]},
  {"id": "target", "active": false},
  {"id": "two", "active": false, "controllers": [
     {"id": "p2", "class": "Probe", "values": {"name": "p2"}, "refs": {"a": "target"}}],
   "children": [{"id": "inside-two", "button": {"onPress": [["p1", "Nothing"]]}}]}]}})";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        load(two_probes);
    }

    void load(const char* scene) {
        auto loaded = load_scene(scene, classes());
        ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
        engine.load(std::move(loaded.value()));
    }

    PressOutcome press(const char* id) { return engine.press(*engine.find_node(id)); }
    bool active(const char* id) { return engine.find_node(id)->is_active(); }

    BufferLog log;
    Engine engine{log};
};

TEST_F(EngineTest, StartsEachControllerOnceWhenFirstActiveBeforeItsFirstFrame) {
    EXPECT_TRUE(events.empty()) << "loading runs nothing of the app";
    engine.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p1:start", "p1:frame"}));

    events.clear();
    press("show-two");
    EXPECT_TRUE(events.empty()) << "a press runs its handlers only";
    engine.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p2:start", "p1:frame", "p2:frame"}));

    events.clear();
    press("hide-two");
    engine.frame();
    press("show-two");
    engine.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p1:frame", "p1:frame", "p2:frame"}))
        << "hiding and showing again neither repeats the start hook nor calls a hidden frame hook";
}

TEST_F(EngineTest, RunsAHandlerOnAHiddenControllerThatNeverStarted) {
    engine.frame();
    events.clear();
    ASSERT_EQ(press("p2-show"), PressOutcome::Delivered);
    EXPECT_TRUE(active("target"));
    EXPECT_TRUE(events.empty());
}

TEST_F(EngineTest, IgnoresPressesOfButtonsThatAreNotVisible) {
    engine.frame();
    EXPECT_EQ(press("inside-two"), PressOutcome::NotVisible) << "hidden through its parent";
    EXPECT_EQ(press("target"), PressOutcome::NotAButton);
    press("show-two");
    EXPECT_EQ(press("inside-two"), PressOutcome::Delivered);
}

TEST_F(EngineTest, RemembersAFlagWhileAnAncestorIsHidden) {
    Node& two = *engine.find_node("two");
    Node& inside = *engine.find_node("inside-two");
    inside.set_active(false);
    two.set_active(true);
    EXPECT_FALSE(inside.is_visible());
    two.set_active(false);
    inside.set_active(true);
    EXPECT_FALSE(inside.is_visible()) << "an ancestor is hidden";
    two.set_active(true);
    EXPECT_TRUE(inside.is_visible()) << "visible again without being set again";
}

TEST_F(EngineTest, ContainsAFailingHandlerAndRunsTheRestOfThePress) {
    engine.frame();
    press("failing-then-show");
    EXPECT_TRUE(active("two")) << "step 1 is in force";
    EXPECT_TRUE(active("target")) << "the press's next pair ran";
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "error: Probe.SetAll on \"p1\": NullReferenceError: reference \"c\" is not bound");

    press("failing-then-show");
    EXPECT_EQ(log.take().size(), 1u) << "each press fails at the same step again";

    press("throws");
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"error: Probe.Throw on \"p1\": probe failure"}));
    EXPECT_EQ(press("hide-two"), PressOutcome::Delivered) << "input goes on";
    EXPECT_FALSE(active("two"));
}

TEST_F(EngineTest, AFailingStartHookIsReportedOnceAndNotRetried) {
    load(R"({"root": {"id": "r", "controllers": [
        {"id": "f", "class": "Probe", "values": {"name": "failing"}}]}})");
    engine.frame();
    engine.frame();
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"error: Probe.OnStart on \"f\": start failure"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"failing:start", "failing:frame", "failing:frame"}));
}

TEST_F(EngineTest, AStartHookThatShowsAnotherControllerStartsItInTheSameFrame) {
    load(R"({"root": {"id": "r", "children": [
        {"id": "late", "active": false, "controllers": [
            {"id": "second", "class": "Probe", "values": {"name": "second"}}]},
        {"id": "early", "controllers": [
            {"id": "first", "class": "HomeMenu", "refs": {"HomeMenuPannel": "late"}}]}]}})");
    engine.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"second:start", "second:frame"}));
}

constexpr const char* keeper_scene = R"({"root": {"id": "root", "children": [
  {"id": "kept", "controllers": [{"id": "keeper", "class": "Probe", "values": {"name": "keeper"},
                                  "refs": {"a": "doomed"}}],
   "children": [
     {"id": "keep", "button": {"onPress": [["keeper", "KeepAlive"]]}},
     {"id": "use-ref", "button": {"onPress": [["keeper", "ShowA"]]}},
     {"id": "use-other", "button": {"onPress": [["other", "Nothing"]]}}]},
  {"id": "doomed", "controllers": [{"id": "other", "class": "Probe",
                                    "values": {"name": "other"}}]}]}})";

TEST_F(EngineTest, KeepsANodeAliveAcrossASceneChangeAndCutsItsTiesToTheOldScene) {
    load(keeper_scene);
    engine.frame();
    press("keep");
    load(R"({"root": {"id": "next"}})");
    ASSERT_NE(engine.find_node("kept"), nullptr);
    EXPECT_EQ(engine.find_node("doomed"), nullptr);
    ASSERT_NE(engine.find_node("next"), nullptr);

    events.clear();
    engine.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"keeper:frame"})) << "started once, still running";

    log.take();
    press("use-ref");
    press("use-other");
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("reference \"a\" is not bound"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("controller \"other\" no longer exists"), std::string::npos)
        << lines[1];
}

TEST_F(EngineTest, ASceneChangeWithoutKeepAliveReplacesEverything) {
    load(keeper_scene);
    engine.frame();
    load(R"({"root": {"id": "next"}})");
    EXPECT_EQ(engine.find_node("kept"), nullptr);
    EXPECT_TRUE(engine.kept().empty());
}

TEST(SceneHost, IsOnlyCurrentWhileTheEngineRunsAppCode) {
    EXPECT_THROW(SceneHost::current(), std::logic_error);
}

}  // namespace
}  // namespace formulary::testing
