#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "adplugin/SimulatedAdPlugin.h"
#include "session/Session.h"
#include "tui/Styled.h"

namespace formulary::tui::testing {

// The test scene (tests/scene.json) running as the app runs it: a session on it with a
// simulated ad plug-in, its first frame run.
struct RunningScene {
    explicit RunningScene(std::chrono::milliseconds ad_delay = std::chrono::milliseconds(0))
        : session(options(ad_delay)) {
        std::vector<Diagnostic> problems = session.load_file(TUI_TEST_SCENE);
        if (!problems.empty()) {
            ADD_FAILURE() << "the test scene does not load: " << problems.front().to_string();
        }
    }

    const Node& node(const char* id) { return *session.engine().find_node(id); }
    const ScreenModel& screen() { return session.screen(); }

    // A press as the reader makes it.
    void press(const char* id) {
        ASSERT_EQ(session.press(session.ref(id)), PressResult::Pressed) << id;
    }

    using Clock = SimulatedAdPlugin::Clock;
    SimulatedAdPlugin* ads = nullptr;
    BufferLog* log = nullptr;
    Session session;

private:
    SessionOptions options(std::chrono::milliseconds ad_delay) {
        // No cap on interstitials: each test meets them when it asks.
        auto plugin = std::make_unique<SimulatedAdPlugin>(ad_delay, Clock::duration::zero());
        auto buffer = std::make_unique<BufferLog>();
        ads = plugin.get();
        log = buffer.get();
        return {.log = std::move(buffer), .ads = std::move(plugin)};
    }
};

inline std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& line : lines) {
        out.push_back(plain_text(line));
    }
    return out;
}

}  // namespace formulary::tui::testing
