#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/Session.h"
#include "tui/Frame.h"
#include "tui/Input.h"
#include "tui/LogFile.h"
#include "tui/PageList.h"
#include "tui/SearchBox.h"

namespace formulary::tui {

struct ReaderOptions {
    bool no_ads = false;
    // The error log, to say where it is and when lines are lost; none in tests.
    const LogFile* log = nullptr;
    // Puts text on the clipboard; false when it could not.
    std::function<bool(std::string_view)> copy = {};
    // Why the terminal cannot take a copy (it has no OSC 52); empty when it can.
    std::string clipboard_unavailable = {};
};

// The terminal app without the terminal: each input mapped to an action of the session,
// and what the terminal shows drawn from the session's screen model. The full-screen
// advert, help and search are shown over the screen and leave it as it was.
class Reader {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Reading, Help, Search, List };

    // The session must outlive the reader.
    Reader(Session& session, Charset charset, ReaderOptions options);

    void resize(int columns, int lines);
    // False when the reader quits.
    bool handle(const Input& input, Clock::time_point now);
    // Whether the screen changed with time alone: a message expired, an advert came or went.
    bool tick(Clock::time_point now);
    // What the terminal shows at `now`.
    std::vector<Row> rows(Clock::time_point now);

    Mode mode() const { return mode_; }
    const Focus& focus() const { return focus_; }
    const ScreenModel& screen() const { return *model_; }
    std::string status(Clock::time_point now) const;

private:
    FocusView focus_view() const;
    std::optional<AdBanner> drawn_banner() const;
    bool advert_drawn() const { return !options_.no_ads && model_->ads.interstitial; }
    ScreenPlan plan() const;
    void sync();
    BodyLayout cached_layout(int width);
    void after_change();
    // Tells the session where the reader stands, for back().
    void note_position();

    void reading(const Input& input, Clock::time_point now);
    void helping(const Input& input);
    void searching(const Input& input, Clock::time_point now);
    void choosing(const Input& input, Clock::time_point now);
    void open_list(PageList::Kind kind);
    void open_page(const std::string& page_id, Clock::time_point now);
    void toggle_favourite(Clock::time_point now);
    bool at_home() const { return model_->path.size() == 1; }
    void advert(const Input& input);
    void activate(Clock::time_point now);
    void clear_of_header();
    void go_back(Clock::time_point now);
    void go_home(Clock::time_point now);
    void press(const std::string& button);
    void click(int x, int y);
    enum class Copy { Text, Latex };
    void copy(Copy as, Clock::time_point now);
    void go_to_hit(Clock::time_point now);
    static constexpr Clock::duration message_time = std::chrono::seconds(4);
    void say(std::string message, Clock::time_point now, Clock::duration shown_for = message_time);
    bool quiet_ads();

    Session& session_;
    Charset charset_;
    ReaderOptions options_;
    int columns_ = 80;
    int lines_ = 24;
    Mode mode_ = Mode::Reading;

    // The session's model as last taken: it stays as it was until the reader asks again.
    const ScreenModel* model_ = nullptr;
    bool top_changed_ = true;
    // The body as laid out, from which items of which scene, and how wide. The screens read
    // last keep their layouts, so that going back to a long page costs what staying does.
    struct LaidOut {
        std::uint64_t generation = 0;
        std::vector<std::string> items;
        int width = -1;
        BodyLayout body;
    };
    static constexpr std::size_t max_kept_layouts = 8;
    LaidOut laid_out_;
    std::vector<LaidOut> layouts_;
    std::vector<std::string> bar_buttons_;
    std::vector<int> bar_first_;
    std::vector<BarStrip> drawn_bars_;
    Focus focus_;
    // The line at the top of the view as the last resize kept it, and where that left the
    // scroll position.
    struct KeptTop {
        BodyAnchor anchor;
        std::vector<std::string> items;
        int scroll = 0;
    };
    std::optional<KeptTop> kept_top_;
    std::optional<SearchBox> search_;
    std::optional<PageList> list_;
    int help_scroll_ = 0;

    std::string message_;
    Clock::time_point message_until_{};
    bool message_shown_ = false;
    bool log_failure_told_ = false;
    // What of the adverts was last drawn, to notice a change.
    std::optional<AdBanner> banner_drawn_;
    bool interstitial_drawn_ = false;
    Subscription subscription_;
};

}  // namespace formulary::tui
