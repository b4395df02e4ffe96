#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adplugin/SimulatedAdPlugin.h"
#include "tui/Frame.h"
#include "tui/Input.h"
#include "tui/SearchBox.h"

namespace formulary::tui {

struct ReaderOptions {
    bool no_ads = false;
    std::string log_path;
    std::size_t max_search_states = 50'000;
    // Puts text on the clipboard; false when it could not.
    std::function<bool(std::string_view)> copy;
};

// The terminal app without the terminal: what the reader sees of the running scene and
// how each input changes it. Presses go through the engine, to the buttons it reports
// pressable, each followed by a frame. The full-screen advert, help and search are shown
// over the screen and leave it as it was.
class Reader {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Reading, Help, Search };

    Reader(Engine& engine, SimulatedAdPlugin& ads, Charset charset, ReaderOptions options);

    void resize(int columns, int lines);
    // False when the reader quits.
    bool handle(const Input& input, Clock::time_point now);
    // Whether the screen changed with time alone: a message expired, an advert came or went.
    bool tick(Clock::time_point now);
    // What the terminal shows at `now`.
    std::vector<Row> rows(Clock::time_point now);

    Mode mode() const { return mode_; }
    const Focus& focus() const { return focus_; }
    const SceneView& view() const { return view_; }
    std::string status(Clock::time_point now) const;

private:
    FocusView focus_view() const;
    std::optional<SimulatedAdPlugin::Banner> drawn_banner() const;
    ScreenPlan plan() const;
    void relayout();
    BodyLayout cached_layout(int width);
    void after_change(const Node* top_before);

    void reading(const Input& input, Clock::time_point now);
    void searching(const Input& input, Clock::time_point now);
    void advert(const Input& input);
    void activate(Clock::time_point now);
    void press(const Node& button);
    void click(int x, int y);
    void copy(Clock::time_point now);
    void go_to_hit(Clock::time_point now);
    void say(std::string message, Clock::time_point now);
    bool quiet_ads();

    Engine& engine_;
    SimulatedAdPlugin& ads_;
    Charset charset_;
    ReaderOptions options_;
    int columns_ = 80;
    int lines_ = 24;
    Mode mode_ = Mode::Reading;

    SceneView view_;
    BodyLayout body_;
    std::vector<const Node*> laid_out_nodes_;  // what body_ was laid out from, and how wide
    int laid_out_width_ = -1;
    struct LaidOut {
        std::vector<const Node*> nodes;
        int width;
        BodyLayout body;
    };
    static constexpr std::size_t max_kept_layouts = 8;
    std::vector<LaidOut> layouts_;
    std::vector<const Node*> bar_buttons_;
    std::vector<int> bar_first_;
    std::vector<BarStrip> drawn_bars_;
    Focus focus_;
    std::optional<SearchBox> search_;

    std::string message_;
    Clock::time_point message_until_{};
    bool message_shown_ = false;
    // What of the adverts was last drawn, to notice a change.
    std::optional<SimulatedAdPlugin::Banner> banner_drawn_;
    bool interstitial_drawn_ = false;
};

}  // namespace formulary::tui
