// Scenes the loader accepts: what each name in the file ends up bound to.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/SceneLoader.h"
#include "home/CategoryMenu.h"
#include "registry/AppClasses.h"
#include "tests/loader/ProbeClasses.h"

namespace formulary {
namespace {

using loader_test::Probe;
using loader_test::probe_classes;

std::unique_ptr<Scene> load(const std::string& text) {
    auto result = load_scene(text, probe_classes());
    if (!result.ok()) {
        for (const Diagnostic& problem : result.problems()) {
            ADD_FAILURE() << problem.to_string();
        }
        return nullptr;
    }
    return std::move(result.value());
}

Probe& probe(const Scene& scene, std::string_view id) {
    return static_cast<Probe&>(*scene.find_controller(id)->instance);
}

// Both the button and the first controller name things that come later in the file.
constexpr const char* forward_scene = R"({"root": {
    "id": "app",
    "button": {"label": "Go", "onPress": [["late", "Back"], ["early", "Four_Btn"],
                                          ["late", "Four_Btn"]]},
    "controllers": [{"id": "early", "class": "Probe", "refs": {"Target": "panel"},
                     "values": {"banner_id": "banner-7", "title": ""}}],
    "children": [
        {"id": "panel", "active": false, "children": [{"id": "inner"}]},
        {"id": "other", "controllers": [{"id": "late", "class": "Probe",
                                         "refs": {"Other": "app"}}]}
    ]}})";

TEST(BoundScene, ReferencesNameTheirNodesWhereverTheyAre) {
    auto scene = load(forward_scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(probe(*scene, "early").Target.target(), scene->find_node("panel"));
    EXPECT_EQ(probe(*scene, "late").Other.target(), scene->find_node("app"));
    // References the scene does not list stay unbound.
    EXPECT_FALSE(probe(*scene, "early").Other.is_bound());
    EXPECT_FALSE(probe(*scene, "late").Target.is_bound());
}

TEST(BoundScene, TextValuesAreSet) {
    auto scene = load(forward_scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(probe(*scene, "early").banner_id, "banner-7");
    EXPECT_EQ(probe(*scene, "early").title, "");
    EXPECT_EQ(probe(*scene, "late").banner_id, "");
}

TEST(BoundScene, ButtonPairsKeepTheirOrderAndCallTheirHandlers) {
    auto scene = load(forward_scene);
    ASSERT_TRUE(scene);
    const Button& button = *scene->find_node("app")->button;
    EXPECT_EQ(button.label, "Go");
    ASSERT_EQ(button.on_press.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"late", "Back"}, {"early", "Four_Btn"}, {"late", "Four_Btn"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Binding& pair = button.on_press[i];
        EXPECT_EQ(pair.target, scene->find_controller(expected[i].first)) << i;
        EXPECT_EQ(pair.target_id, expected[i].first) << i;
        EXPECT_EQ(pair.handler->name, expected[i].second) << i;
        pair.call(*pair.target->instance);
    }
    EXPECT_EQ(probe(*scene, "late").ran, "Back;Four_Btn;");
    EXPECT_EQ(probe(*scene, "early").ran, "Four_Btn;");
}

TEST(BoundScene, TreeIsInDocumentOrderWithFlagsAsWritten) {
    auto scene = load(forward_scene);
    ASSERT_TRUE(scene);
    std::vector<std::string> ids;
    for (const auto& node : scene->nodes()) {
        ids.push_back(node->id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"app", "panel", "inner", "other"}));

    const Node& app = *scene->root();
    const Node& panel = *scene->find_node("panel");
    const Node& inner = *scene->find_node("inner");
    EXPECT_EQ(app.children,
              (std::vector<Node*>{scene->find_node("panel"), scene->find_node("other")}));
    EXPECT_EQ(inner.parent, &panel);
    EXPECT_TRUE(app.is_active());  // "active" defaults to true
    EXPECT_FALSE(panel.is_active());
    EXPECT_TRUE(inner.is_active());
    EXPECT_FALSE(inner.is_visible());  // its own flag is set, its parent's is not

    ASSERT_EQ(app.controllers.size(), 1u);
    EXPECT_EQ(app.controllers[0]->id, "early");
    EXPECT_EQ(app.controllers[0]->node, &app);
    EXPECT_EQ(scene->find_controller("late")->node, scene->find_node("other"));
    EXPECT_FALSE(panel.button.has_value());
}

TEST(BoundScene, IdsAreCaseSensitiveAndNodesAndControllersHaveTheirOwn) {
    // "probe" is a controller and a node; "Panel" and "panel" are two nodes.
    auto scene = load(R"({"root": {"id": "probe",
        "controllers": [{"id": "probe", "class": "Probe", "refs": {"Target": "Panel"}}],
        "button": {"onPress": [["probe", "Back"]]},
        "children": [{"id": "panel"}, {"id": "Panel"}, {"id": ")" +
                      std::string(256, 'n') + R"("}]}})");
    ASSERT_TRUE(scene);
    EXPECT_EQ(probe(*scene, "probe").Target.target(), scene->find_node("Panel"));
    EXPECT_NE(scene->find_node("Panel"), scene->find_node("panel"));
    EXPECT_EQ(scene->root()->button->on_press[0].target, scene->find_controller("probe"));
}

TEST(BoundScene, PageIdsAreFoundApartFromNodeIds) {
    auto scene = load(R"({"root": {"id": "app", "children": [
        {"id": "trigonometry-3", "page": "mathematics/trigonometry/law-of-cosines"},
        {"id": "other"}]}})");
    ASSERT_TRUE(scene);
    const Node* page = scene->find_page("mathematics/trigonometry/law-of-cosines");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id, "trigonometry-3");
    EXPECT_EQ(scene->find_node("other")->page_id, "");
    EXPECT_EQ(scene->find_page("trigonometry-3"), nullptr);
}

TEST(BoundScene, TheShippedHomeSceneLoads) {
    auto result = load_scene_file(FORMULARY_HOME_SCENE, app_classes());
    ASSERT_TRUE(result.ok()) << result.problems()[0].to_string();
    const Scene& scene = *result.value();
    EXPECT_EQ(scene.root()->id, "app");
    const ControllerRecord* menu = scene.find_controller("home-menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->type->name, "HomeMenu");
    EXPECT_EQ(static_cast<HomeMenu&>(*menu->instance).MathematicsPannel.target(),
              scene.find_node("mathematics"));
}

TEST(SceneFile, ProblemsNameTheFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("loader_tests_broken_scene_" + std::to_string(getpid()) + ".json");
    std::ofstream(path) << R"({"root": {"id": ""}})";
    auto broken = load_scene_file(path.string(), probe_classes());
    std::filesystem::remove(path);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.problems()[0].where, path.string() + ": /root/id");
}

}  // namespace
}  // namespace formulary
