// The shipped scene in both its forms, JSON and compiled: the engine holds the same scene,
// and the reader sees the same screens, before and after every page is visited.

#include <gtest/gtest.h>

#include <fstream>

#include "adplugin/SimulatedAdPlugin.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "session/Session.h"
#include "tests/SceneState.h"
#include "tui/BodyLayout.h"
#include "tui/Styled.h"

namespace formulary {
namespace {

std::unique_ptr<Session> session_on(const char* path) {
    auto session = std::make_unique<Session>(
        SessionOptions{.ads = std::make_unique<SimulatedAdPlugin>(std::chrono::milliseconds(0))});
    std::vector<Diagnostic> problems = session->load_file(path);
    EXPECT_TRUE(problems.empty()) << problems.front().to_string();
    return session;
}

// The screen as the reader sees it, laid out 78 columns wide.
std::vector<std::string> screen_text(Session& session) {
    std::vector<std::string> lines;
    for (const tui::Line& line :
         tui::layout_body(session.screen(), 78, typeset::Charset::Unicode).lines) {
        lines.push_back(tui::plain_text(line));
    }
    return lines;
}

TEST(CompiledShippedScene, HoldsTheSameSceneAndDrawsTheSameScreensAsItsJson) {
    if (!std::ifstream(FORMULARY_SHIPPED_SCENE) || !std::ifstream(FORMULARY_COMPILED_SCENE)) {
        GTEST_SKIP() << "not built yet: " << FORMULARY_COMPILED_SCENE;
    }
    auto json = load_scene_file(FORMULARY_SHIPPED_SCENE, app_classes());
    auto compiled = load_scene_file(FORMULARY_COMPILED_SCENE, app_classes());
    ASSERT_TRUE(json.ok() && compiled.ok());
    EXPECT_EQ(test::scene_state(*compiled.value()), test::scene_state(*json.value()));

    auto from_json = session_on(FORMULARY_SHIPPED_SCENE);
    auto from_compiled = session_on(FORMULARY_COMPILED_SCENE);
    EXPECT_EQ(screen_text(*from_compiled), screen_text(*from_json)) << "the first screen";
    std::size_t visited = 0;
    for (const auto& node : json.value()->nodes()) {
        if (node->page_id.empty()) {
            continue;
        }
        const GoToResult went = from_json->go_to(node->page_id);
        ASSERT_EQ(from_compiled->go_to(node->page_id), went) << node->page_id;
        EXPECT_EQ(screen_text(*from_compiled), screen_text(*from_json)) << node->page_id;
        visited += went == GoToResult::Arrived;
    }
    EXPECT_GT(visited, 100u);
}

}  // namespace
}  // namespace formulary
