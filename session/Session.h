#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adplugin/AdServices.h"
#include "adplugin/PlatformAdPlugin.h"
#include "engine/Diagnostic.h"
#include "engine/Engine.h"
#include "session/KeptPages.h"
#include "session/ScreenModel.h"
#include "session/ScreenModelBuilder.h"
#include "session/SearchIndex.h"
#include "session/Storage.h"

namespace formulary {

// How the reader stands on a screen, as the front end alone understands it: the item the
// focus rests on and how far the body is scrolled, in the front end's own units. The
// session keeps it with each screen of its history, so that going back restores it.
struct ReadingPosition {
    struct OpenSearch;
    ReadingPosition(std::string focus = {}, int block = -1, int scroll = 0,
                    std::optional<OpenSearch> search = std::nullopt, int row = -1);

    std::string focus;  // an item id, or empty
    int block = -1;     // a block of that item's content, or -1
    int scroll = 0;
    // The search open over the screen when the reader left it from its results: back()
    // opens it again, with the query as it was typed and the hit that was chosen.
    struct OpenSearch {
        std::string query;
        int chosen = 0;
        bool operator==(const OpenSearch&) const = default;
    };
    std::optional<OpenSearch> search;
    int row = -1;  // a row of the table or legend at `block`, or -1

    bool operator==(const ReadingPosition&) const = default;
};

inline ReadingPosition::ReadingPosition(std::string focus, int block, int scroll,
                                        std::optional<OpenSearch> search, int row)
    : focus(std::move(focus)), block(block), scroll(scroll), search(std::move(search)), row(row) {}

// What a front end listens for, rather than find out by comparing models.
struct SessionEvent {
    enum class Kind {
        TopScreenChanged,  // `from` and `to` are page ids ("" for none)
        Message,           // `message` is for the reader: a list not saved, a page not found
    };
    Kind kind = Kind::Message;
    std::string from;
    std::string to;
    std::string message;
};

// A page as a list of pages shows it: favourites, recent pages.
struct PageEntry {
    std::string page_id;
    std::string title;
    std::vector<std::string> breadcrumb;  // titles from home to the page
};

struct SessionOptions {
    std::unique_ptr<LogSink> log = {};           // where the engine's errors go; a buffer if none
    std::unique_ptr<PlatformAdPlugin> ads = {};  // the advertising plug-in; a quiet one if none
    std::unique_ptr<Storage> storage = {};       // favourites and recent pages; in memory if none
    std::size_t max_trial_states = 50'000;       // the bound on a search for the way to a page
    std::size_t recent_pages = 20;               // how many recent pages are kept
};

class Session;

// Keeps a listener of a session's events attached for as long as it lives; it must not
// outlive the session.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription();

private:
    friend class Session;
    Subscription(Session* session, std::uint64_t id) : session_(session), id_(id) {}
    Session* session_ = nullptr;
    std::uint64_t id_ = 0;
};

enum class PressResult { Pressed, NotPressable, Unknown, Stale };
enum class GoToResult { Arrived, AlreadyThere, Unreachable, Unknown };

// The running app as every front end drives it and draws it: one per reader. It owns the
// engine, its log, the advertising plug-in and the service over it that the engine lends
// the app (with a quiet one for presses on trial), and the storage of the reader's lists.
// A front end maps its inputs to the actions below and draws screen(); it holds ItemRefs
// and page ids, never anything of the engine.
//
// Every action that changes the top screen adds the screen it leaves, with the reading
// position the front end last noted there, to a history that back() walks. Whatever moves
// the reader does so by the app's own presses, each as the reader makes it
// (engine/ReaderPress.h); a way to a page is found by presses on trial, which log nothing
// and reach no plug-in (engine/Trial.h).
class Session {
public:
    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Makes a scene current and runs its first frame. Refs of the scene before resolve to
    // nothing from now on; the history begins anew.
    void load(std::unique_ptr<Scene> scene);
    // The same for a scene file, or its problems, leaving the current scene as it is.
    std::vector<Diagnostic> load_file(const std::string& path);
    std::uint64_t generation() const { return generation_; }

    // What to draw, rebuilt when something has changed since it was last asked for. The
    // reference stays good until the next action; a front end copies what it keeps.
    const ScreenModel& screen();
    std::uint64_t revision() const { return revision_; }
    // A node of the current scene, as a ref.
    ItemRef ref(std::string_view id) const { return {std::string(id), generation_}; }

    // A press of a button the reader can press (visible and uncovered), and the frame
    // after it.
    PressResult press(const ItemRef& button);
    // Takes the reader to a place, by page id or node id, along the fewest presses.
    GoToResult go_to(std::string_view id);
    // Back to the screen before, with the reading position noted there; nothing when the
    // history is empty or that screen cannot be reached any more.
    std::optional<ReadingPosition> back();
    bool can_go_back() const { return !history_.empty(); }
    // Where the reader stands now, kept for back().
    void note_position(ReadingPosition position) { position_ = std::move(position); }

    // The best `limit` hits of a query over the current scene (session/SearchIndex.h).
    SearchResults search(std::string_view query, std::size_t limit = 200);
    // Builds the search's index now, if it is not yet (a search builds it otherwise): a
    // front end calls it when its search opens, so that the first keystroke costs what the
    // others do.
    void prepare_search();

    // Time has passed: true when what the adverts show has changed since the last look.
    bool tick();
    void close_interstitial();

    // Favourites are kept by page id: a place named by its node id is kept by its page id,
    // so that it survives a reordering of its sheet. False when no place has the id.
    bool is_favourite(std::string_view id) const;
    bool set_favourite(std::string_view id, bool favourite);
    // The lists, of the pages the current scene has: favourites in the order they were
    // added, recent pages the latest first. Ids of pages the scene lacks are kept.
    std::vector<PageEntry> favourites() const;
    std::vector<PageEntry> recent() const;

    // Events are delivered as they happen, while the subscription lives; messages from
    // before the first listener wait for it.
    [[nodiscard]] Subscription listen(std::function<void(const SessionEvent&)> listener);

    // For the scene tools, which work on the engine itself. Scenes are loaded through the
    // session (load), which alone knows that refs and models of the scene before are void.
    Engine& engine() { return engine_; }
    LogSink& log() { return *log_; }
    PlatformAdPlugin& ads() { return *ads_; }

private:
    friend class Subscription;

    // What the reader is looking at: the top screen and the texts with titles shown in it
    // (a quick-reference card), by node id.
    struct Place {
        std::string top;
        std::vector<std::string> shown;
        bool operator==(const Place&) const = default;
    };
    struct Visit {
        Place place;
        ReadingPosition position;
    };

    Place place_now() const;
    bool reach(const std::function<bool(const Engine&)>& goal);
    // Why the screen may have changed: a new scene (neither the history nor the recent pages
    // keep its first screen), the reader moving on, or the reader going back.
    enum class Cause { Load, Move, Back };
    void settle(Cause cause);
    void emit(SessionEvent event);
    void tell(std::string message);
    std::vector<PageEntry> entries(const std::vector<std::string>& ids) const;
    void save(KeptPages& list);

    std::unique_ptr<LogSink> log_;
    std::unique_ptr<PlatformAdPlugin> ads_;
    std::unique_ptr<Storage> storage_;
    std::size_t max_trial_states_;
    AdServices services_;
    Engine engine_;

    std::uint64_t generation_ = 0;
    std::uint64_t revision_ = 0;
    ScreenModel model_;
    bool model_built_ = false;
    ContentCache content_;        // of the current scene's nodes, shared by its models
    const Node* home_ = nullptr;  // the top screen at start-up
    std::optional<SearchIndex> index_;

    Place place_;
    ReadingPosition position_;
    std::vector<Visit> history_;
    ShownAds ads_seen_;

    KeptPages favourites_;
    KeptPages recent_;
    std::vector<std::pair<std::uint64_t, std::function<void(const SessionEvent&)>>> listeners_;
    std::uint64_t next_listener_ = 1;
    std::vector<SessionEvent> waiting_;  // messages before the first listener
};

}  // namespace formulary
