// The session as a front end drives it, on the terminal's test scene: the screen model,
// presses, going to a page, the history, events, and the reader's kept lists.

#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "adplugin/ScriptedAdPlugin.h"
#include "session/FileStorage.h"

namespace formulary {
namespace {

// A store that outlives the sessions it serves, as a file does.
class SharedStorage final : public Storage {
public:
    explicit SharedStorage(MemoryStorage& store) : store_(store) {}
    Read read(const std::string& key) override { return store_.read(key); }
    std::string write(const std::string& key, const std::string& value) override {
        return store_.write(key, value);
    }

private:
    MemoryStorage& store_;
};

struct Running {
    explicit Running(std::unique_ptr<Storage> storage = nullptr) {
        auto plugin = std::make_unique<ScriptedAdPlugin>();
        ads = plugin.get();
        auto buffer = std::make_unique<BufferLog>();
        log = buffer.get();
        session.emplace(SessionOptions{
            .log = std::move(buffer), .ads = std::move(plugin), .storage = std::move(storage)});
        subscription =
            session->listen([this](const SessionEvent& event) { events.push_back(event); });
        EXPECT_TRUE(session->load_file(TUI_TEST_SCENE).empty());
        ads->take_calls();
        std::erase_if(events, [](const SessionEvent& event) {
            return event.kind == SessionEvent::Kind::TopScreenChanged;
        });
    }

    PressResult press(const char* id) { return session->press(session->ref(id)); }
    const ScreenModel& screen() { return session->screen(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const SessionEvent& event : events) {
            if (event.kind == SessionEvent::Kind::Message) {
                out.push_back(event.message);
            }
        }
        return out;
    }

    ScriptedAdPlugin* ads = nullptr;
    BufferLog* log = nullptr;
    std::optional<Session> session;
    std::vector<SessionEvent> events;
    Subscription subscription;
};

std::vector<std::string> ids(const std::vector<ScreenItem>& items) {
    std::vector<std::string> out;
    for (const ScreenItem& item : items) {
        out.push_back(item.ref.id);
    }
    return out;
}

TEST(SessionModel, DescribesTheTopScreenWhereItSitsItsBodyAndItsBars) {
    Running app;
    const ScreenModel& home = app.screen();
    EXPECT_EQ(home.top.id, "home");
    EXPECT_EQ(home.title, "Formulary");
    ASSERT_EQ(home.path.size(), 1u);
    EXPECT_EQ(home.category, "");
    EXPECT_EQ(ids(home.body).front(), "home");
    EXPECT_EQ(ids(home.body).back(), "home-prefixes");
    EXPECT_TRUE(home.bars.empty()) << "the bar is hidden at home";
    EXPECT_FALSE(home.ads.banner) << "this plug-in shows nothing";

    ASSERT_EQ(app.press("home-mathematics"), PressResult::Pressed);
    const ScreenModel& category = app.screen();
    EXPECT_EQ(category.top.id, "mathematics");
    ASSERT_EQ(category.path.size(), 2u);
    EXPECT_EQ(category.path[0].title, "Formulary");
    EXPECT_EQ(category.path[1].title, "Mathematics");
    EXPECT_EQ(category.category, "mathematics");
    EXPECT_EQ(ids(category.body), (std::vector<std::string>{"mathematics", "mathematics-topics",
                                                            "topic-beta", "topic-gamma"}))
        << "home lies beneath, covered";
    ASSERT_EQ(category.bars.size(), 1u);
    EXPECT_EQ(category.bars[0].buttons.size(), 9u);
    EXPECT_EQ(category.bars[0].buttons[0].label, "Home");
    EXPECT_TRUE(category.body.front().is_top);
    EXPECT_TRUE(category.body.back().inside_top);

    ASSERT_EQ(app.press("topic-beta"), PressResult::Pressed);
    const ScreenModel& page = app.screen();
    EXPECT_EQ(page.top.id, "beta");
    EXPECT_EQ(page.path.size(), 3u);
    EXPECT_EQ(page.body.front().blocks.size(), 10u);
    EXPECT_EQ(page.body.front().blocks[2].type, ContentBlock::Type::Formula);
}

TEST(SessionPress, PressesOnlyWhatTheReaderCanAndOnlyOfTheSceneItWasGiven) {
    Running app;
    const ItemRef before_load = app.session->ref("home-mathematics");
    EXPECT_EQ(app.press("nothing-of-that-name"), PressResult::Unknown);
    EXPECT_EQ(app.press("topic-beta"), PressResult::NotPressable) << "hidden";
    ASSERT_EQ(app.press("home-mathematics"), PressResult::Pressed);
    EXPECT_EQ(app.press("home-physics"), PressResult::NotPressable) << "covered";
    EXPECT_EQ(app.screen().top.id, "mathematics");

    ASSERT_TRUE(app.session->load_file(TUI_TEST_SCENE).empty());
    EXPECT_EQ(app.session->press(before_load), PressResult::Stale)
        << "the new scene has a node of that id, but the ref is of the old one";
    EXPECT_EQ(app.screen().top.id, "home");
    EXPECT_TRUE(app.log->lines().empty());
}

TEST(SessionGoTo, TakesTheAppsOwnPressesAndOnlyThose) {
    Running app;
    EXPECT_EQ(app.session->go_to("gamma"), GoToResult::Arrived);
    EXPECT_EQ(app.screen().top.id, "gamma");
    EXPECT_EQ(app.ads->take_calls(),
              (std::vector<std::string>{"PlaceBanner 320 50 top-center 5 defaultBanner",
                                        "RequestInterstitial", "InterstitialReady false"}))
        << "the two presses of the way, and none of the trials that found it";
    EXPECT_EQ(app.session->go_to("gamma"), GoToResult::AlreadyThere);
    EXPECT_EQ(app.session->go_to("errata"), GoToResult::Unreachable) << "no button leads there";
    EXPECT_EQ(app.session->go_to("nowhere"), GoToResult::Unknown);
    EXPECT_EQ(app.screen().top.id, "gamma");
    EXPECT_TRUE(app.log->lines().empty());
    EXPECT_TRUE(app.ads->take_calls().empty());
}

TEST(SessionHistory, BackRestoresEachScreenWithItsReadingPosition) {
    Running app;
    EXPECT_FALSE(app.session->back());
    app.press("home-mathematics");
    app.session->note_position({"topic-gamma", -1, 0});
    app.press("topic-beta");
    app.session->note_position({"beta", 5, 7});
    ASSERT_EQ(app.session->go_to("physics-mechanics"), GoToResult::Arrived);
    EXPECT_EQ(app.screen().top.id, "physics");

    EXPECT_EQ(app.session->back(), (ReadingPosition{"beta", 5, 7}));
    EXPECT_EQ(app.screen().top.id, "beta");
    EXPECT_EQ(app.session->back(), (ReadingPosition{"topic-gamma", -1, 0}));
    EXPECT_EQ(app.screen().top.id, "mathematics");
    EXPECT_EQ(app.session->back(), ReadingPosition{});
    EXPECT_EQ(app.screen().top.id, "home");
    EXPECT_FALSE(app.session->can_go_back());
    EXPECT_TRUE(app.log->lines().empty());
}

TEST(SessionEvents, TellWhenTheTopScreenChanges) {
    Running app;
    app.press("home-mathematics");
    app.press("home-mathematics");  // covered: nothing happens
    app.press("bar-mathematics");   // the same screen again
    app.press("topic-beta");
    std::vector<std::pair<std::string, std::string>> changes;
    for (const SessionEvent& event : app.events) {
        if (event.kind == SessionEvent::Kind::TopScreenChanged) {
            changes.emplace_back(event.from, event.to);
        }
    }
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"home", "mathematics"},
                                                                         {"mathematics", "beta"}}));
}

TEST(SessionLists, FavouritesAndRecentPagesOutliveTheSession) {
    MemoryStorage store;
    {
        Running app(std::make_unique<SharedStorage>(store));
        EXPECT_TRUE(app.session->set_favourite("gamma", true));
        EXPECT_TRUE(app.session->set_favourite("beta", true));
        EXPECT_TRUE(app.session->set_favourite("gamma", true));
        EXPECT_FALSE(app.session->set_favourite("no-such-page", true));
        app.press("home-mathematics");
        app.press("topic-beta");
        EXPECT_TRUE(app.messages().empty());
    }
    Running again(std::make_unique<SharedStorage>(store));
    std::vector<std::string> favourites;
    for (const PageEntry& entry : again.session->favourites()) {
        favourites.push_back(entry.page_id);
    }
    EXPECT_EQ(favourites, (std::vector<std::string>{"gamma", "beta"}));
    ASSERT_EQ(again.session->recent().size(), 2u) << "not the screen each run starts on";
    EXPECT_EQ(again.session->recent()[0].page_id, "beta") << "the latest first";
    EXPECT_EQ(again.session->recent()[1].page_id, "mathematics");
    EXPECT_EQ(again.session->recent()[0].breadcrumb,
              (std::vector<std::string>{"Formulary", "Mathematics", "Beta function"}));
}

TEST(SessionLists, ADamagedStoreLosesNothing) {
    MemoryStorage store;
    store.values["favourites"] = "# formulary favourites\ngamma\n\x01\xff garbage\nbeta\n";
    store.values["recent"] = "beta\n";
    Running app(std::make_unique<SharedStorage>(store));
    ASSERT_EQ(app.messages().size(), 1u);
    EXPECT_NE(app.messages()[0].find("favourites were damaged (line 3 of favourites)"),
              std::string::npos)
        << app.messages()[0];
    EXPECT_TRUE(app.session->is_favourite("gamma"));
    EXPECT_TRUE(app.session->is_favourite("beta"));
    ASSERT_FALSE(app.session->recent().empty()) << "the other list is read as it is";
    EXPECT_EQ(app.session->recent()[0].page_id, "beta");

    EXPECT_EQ(store.values["favourites.corrupt"],
              "# formulary favourites\ngamma\n\x01\xff garbage\nbeta\n")
        << "the damaged text is kept before the list is written again";
    EXPECT_EQ(store.values["favourites"].find("garbage"), std::string::npos) << "replaced at once";
    EXPECT_TRUE(Running(std::make_unique<SharedStorage>(store)).messages().empty()) << "told once";
    app.session->set_favourite("physics-mechanics", true);
    EXPECT_NE(store.values["favourites"].find("gamma\nbeta\nphysics-mechanics\n"),
              std::string::npos);
}

TEST(SessionLists, AStoreThatCannotBeWrittenSaysSoAndKeepsTheListForNow) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("session_test_" + std::to_string(::getpid()));
    std::ofstream(file) << "a file where a folder should be";
    Running app(std::make_unique<FileStorage>(file / "formulary"));
    app.session->set_favourite("gamma", true);
    fs::remove(file);
    ASSERT_FALSE(app.messages().empty());
    EXPECT_EQ(app.messages()[0].rfind("Your favourites could not be saved (", 0), 0u)
        << app.messages()[0];
    EXPECT_TRUE(app.session->is_favourite("gamma"));
    EXPECT_EQ(app.screen().top.id, "home") << "the reader goes on";
}

// A place named by its node id is kept by its page id, which survives a reordering.
TEST(SessionLists, FavouritesAreKeptByPageId) {
    MemoryStorage store;
    Session session({.storage = std::make_unique<SharedStorage>(store)});
    ASSERT_TRUE(session.load_file(FORMULARY_SHIPPED_SCENE).empty());
    ASSERT_TRUE(session.set_favourite("home", true));
    ASSERT_TRUE(session.set_favourite("algebra-3", true));
    EXPECT_TRUE(session.is_favourite("algebra-3"));
    ASSERT_EQ(session.favourites().size(), 2u);
    const std::string page_id = session.favourites()[1].page_id;
    EXPECT_EQ(page_id.rfind("mathematics/algebra/", 0), 0u) << page_id;
    EXPECT_TRUE(session.is_favourite(page_id));
    EXPECT_NE(store.values["favourites"].find(page_id), std::string::npos);
}

TEST(DataFolder, FollowsTheXdgVariables) {
    EXPECT_EQ(default_data_folder("/x/data", "/home/r"), "/x/data/formulary");
    EXPECT_EQ(default_data_folder("", "/home/r"), "/home/r/.local/share/formulary");
    EXPECT_EQ(default_data_folder(nullptr, nullptr), "");
}

}  // namespace
}  // namespace formulary
