#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/Session.h"

namespace formulary::web {

struct WebOptions {
    double ad_delay_seconds = 20;      // how long a requested interstitial takes to be ready
    double ad_interval_seconds = 180;  // at most one interstitial shown in each such interval
};

// The session as the page drives it: each action the page sends, with its answer as text
// (JSON where it is more than a word), and the session's events kept until the page takes
// them after the action. The page names items by node id and the scene's generation, the
// values the screen gave it.
class WebSession {
public:
    explicit WebSession(WebOptions options);

    // The scene's text; its problems one a line, or empty when it is running.
    std::string load(const std::string& scene_json);

    std::string screen();
    // The blocks of an item of a screen given since the scene was loaded, as JSON.
    std::string content(const std::string& id) const;

    std::string press(const std::string& id, double generation);
    std::string go_to(const std::string& id);
    // The reading position noted on the screen gone back to, as JSON; "null" when none.
    std::string back();
    bool can_go_back() const { return session_.can_go_back(); }
    void note_position(const std::string& focus, int block, int scroll);

    void prepare_search() { session_.prepare_search(); }
    std::string search(const std::string& query, int limit);

    bool tick() { return session_.tick(); }
    void close_interstitial() { session_.close_interstitial(); }

    bool is_favourite(const std::string& id) const { return session_.is_favourite(id); }
    bool set_favourite(const std::string& id, bool favourite);
    std::string favourites() const;
    std::string recent() const;

    // The events since the last take, as a JSON array.
    std::string take_events();

private:
    Session session_;
    Subscription subscription_;
    std::vector<SessionEvent> events_;
    std::map<std::string, ContentBlocks> content_;  // of the current scene, by node id
    std::uint64_t content_generation_ = 0;
};

}  // namespace formulary::web
