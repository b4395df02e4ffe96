// `formulary drive` run as a process: a scene file, a script on standard input, and what
// comes back on standard output, standard error and in the exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A return button under a menu, and a panel holding a button of its own, listed so that
// document order differs from both alphabetical and breadth-first order.
constexpr const char* return_scene = R"({"root": {"id": "app", "children": [
    {"id": "menu", "children": [
        {"id": "back", "button": {"label": "Back", "onPress": [["return", "BackToHome"]]},
         "controllers": [{"id": "return", "class": "General",
                          "refs": {"HomePannel": "home", "MainMenu": "menu"}}]}]},
    {"id": "home", "active": false, "children": [
        {"id": "home-go", "button": {"onPress": [["return", "BackToHome"]]}}]}]}})";

// A start hook that shows the home panel and hides the bar, on panels that start the other
// way round.
constexpr const char* start_scene = R"({"root": {"id": "app",
    "controllers": [{"id": "menu", "class": "HomeMenu",
                     "refs": {"HomeMenuPannel": "home", "UpperScrollerMenuPannel": "bar"}}],
    "children": [{"id": "home", "active": false}, {"id": "bar"}]}})";

// A start hook whose first step uses a reference the scene leaves unbound.
constexpr const char* unbound_start_scene = R"({"root": {"id": "app",
    "controllers": [{"id": "menu", "class": "HomeMenu",
                     "refs": {"UpperScrollerMenuPannel": "bar"}}],
    "children": [{"id": "bar"}]}})";

// A handler whose second step uses a reference the scene leaves unbound.
constexpr const char* unbound_handler_scene = R"({"root": {"id": "app", "children": [
    {"id": "home", "active": false},
    {"id": "back", "button": {"onPress": [["return", "BackToHome"]]},
     "controllers": [{"id": "return", "class": "General", "refs": {"HomePannel": "home"}}]}]}})";

// A press that shows a panel whose controller has not started yet, and will fail when it does.
constexpr const char* late_start_scene = R"({"root": {"id": "app", "children": [
    {"id": "home", "active": false, "controllers": [{"id": "menu", "class": "HomeMenu"}]},
    {"id": "spare"},
    {"id": "back", "button": {"onPress": [["return", "BackToHome"]]},
     "controllers": [{"id": "return", "class": "General",
                      "refs": {"HomePannel": "home", "MainMenu": "spare"}}]}]}})";

// The ad manager with its two units, and a button per ad handler.
constexpr const char* ad_scene = R"({"root": {"id": "app", "children": [
    {"id": "ads", "controllers": [{"id": "ad", "class": "admob_mannager",
        "values": {"banner_id": "test-banner", "Instant_id": "test-interstitial"}}]},
    {"id": "banner", "button": {"onPress": [["ad", "Showbanner"]]}},
    {"id": "interstitial", "button": {"onPress": [["ad", "ShowInstantiate"]]}},
    {"id": "video", "button": {"onPress": [["ad", "ShowVideo"]]}}]}})";

// In `script` and `out`, $DIR stands for the directory that holds scene.json.
struct Drive {
    const char* name;
    std::optional<std::string> scene;  // none: the scene file does not exist
    std::string script;
    std::string out;       // all of standard output
    std::string err = {};  // a part of standard error; empty: standard error is empty
    int status = 0;
};

void PrintTo(const Drive& drive, std::ostream* out) {
    *out << drive.name;
}

std::string with_dir(std::string text, const fs::path& dir) {
    for (std::size_t at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR")) {
        text.replace(at, 4, dir.string());
    }
    return text;
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

class DriverRun : public ::testing::TestWithParam<Drive> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("driver_tests_" + std::to_string(getpid()) + "_" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(DriverRun, AnswersTheScript) {
    const Drive& drive = GetParam();
    if (drive.scene) {
        std::ofstream(dir_ / "scene.json") << *drive.scene;
    }
    std::ofstream(dir_ / "script") << with_dir(drive.script, dir_);
    std::string command = "'" FORMULARY_APP "' drive '" + (dir_ / "scene.json").string() + "' < '" +
                          (dir_ / "script").string() + "' > '" + (dir_ / "out").string() +
                          "' 2> '" + (dir_ / "err").string() + "'";

    int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    std::string err = read_file(dir_ / "err");
    EXPECT_EQ(WEXITSTATUS(status), drive.status) << err;
    EXPECT_EQ(read_file(dir_ / "out"), with_dir(drive.out, dir_));
    if (drive.err.empty()) {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_NE(err.find(drive.err), std::string::npos) << err;
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DriverRun,
    ::testing::Values(
        Drive{"FlagsAndVisibilityInDocumentOrder", return_scene,
              "flags\nvisible\npress back\nflags\nvisible\n",
              "app 1\nmenu 1\nback 1\nhome 0\nhome-go 1\n"
              "app 1\nmenu 1\nback 1\nhome 0\nhome-go 0\n"
              "app 1\nmenu 0\nback 1\nhome 1\nhome-go 1\n"
              "app 1\nmenu 0\nback 0\nhome 1\nhome-go 1\n"},
        Drive{"PressOfAHiddenButtonIsIgnored", return_scene,
              "press home-go\npress back\npress back\npress home-go\nlog\n",
              "ignored: home-go is not visible\nignored: back is not visible\n"},
        Drive{"StartUpRunsBeforeTheFirstCommand", start_scene, "flags\n", "app 1\nhome 1\nbar 0\n"},
        Drive{"UnboundReferenceInAStartHookIsLoggedOnce", unbound_start_scene,
              "log\nframe\nlog\nflags\n",
              "error: HomeMenu.OnStart on \"menu\": NullReferenceError: reference "
              "\"HomeMenuPannel\" is not bound\n"
              "app 1\nbar 1\n"},
        Drive{"UnboundReferenceInAHandlerKeepsTheStepsBeforeIt", unbound_handler_scene,
              "log\npress back\nlog\nflags\n",
              "error: General.BackToHome on \"return\": NullReferenceError: reference "
              "\"MainMenu\" is not bound\n"
              "app 1\nhome 1\nback 1\n"},
        Drive{"ControllerShownByAPressStartsAtTheNextFrame", late_start_scene,
              "press back\nlog\nframe\nlog\n",
              "error: HomeMenu.OnStart on \"menu\": NullReferenceError: reference "
              "\"HomeMenuPannel\" is not bound\n"},
        Drive{"LoadReplacesTheSceneOrKeepsItWhenRefused", return_scene,
              "press back\nload $DIR/scene.json\nflags\npress back\nload $DIR/none.json\nflags\n",
              "app 1\nmenu 1\nback 1\nhome 0\nhome-go 1\n"
              "error: $DIR/none.json: cannot open the file: no such file\n"
              "app 1\nmenu 0\nback 1\nhome 1\nhome-go 1\n"},
        Drive{"CommentsAndBlankLinesAreSkipped", start_scene,
              "# a comment\n\n   \n  # an indented one\r\nframe\r\n\nflags",
              "app 1\nhome 1\nbar 0\n"},
        Drive{"EmptyScriptEndsAtOnce", start_scene, "", ""},
        Drive{"CommandErrorsDoNotEndTheRun", start_scene,
              "jump\npress nope\npress app\nflags now\npress\npress home bar\npress nope\tx\nlog\n",
              "error: unknown command: jump\n"
              "error: no node has the id nope\n"
              "error: app is not a button\n"
              "error: unknown command: flags now\n"
              "error: unknown command: press\n"
              "error: unknown command: press home bar\n"
              "error: unknown command: press nope\tx\n"},
        // A line may hold 65536 bytes; a longer one is neither kept nor echoed, wherever it
        // ends.
        Drive{"OverlongLinesAreSkippedUnread", start_scene,
              "#" + std::string(65535, 'c') + "\npress " + std::string(70000, 'x') +
                  "\nflags\nframe " + std::string(65531, 'y'),
              "error: line 2 is longer than 65536 bytes: skipped\n"
              "app 1\nhome 1\nbar 0\n"
              "error: line 4 is longer than 65536 bytes: skipped\n"},
        Drive{"SceneWithAMisspeltHandlerIsRefused",
              R"({"root": {"id": "app", "button": {"onPress": [["return", "backToHome"]]},
                  "controllers": [{"id": "return", "class": "General"}]}})",
              "flags\n", "",
              "scene.json: /root/button/onPress/0/1: class \"General\" offers no handler "
              "\"backToHome\" (names are case-sensitive: did you mean \"BackToHome\"?)\n",
              2},
        Drive{"MalformedSceneIsRefused", R"({"root": {"id": "app")", "flags\n", "",
              "scene.json: line 1, column 22: ", 2},
        Drive{"AdManagerInitialisesThenRequestsAtStartUp", ad_scene, "ads calls\nads calls\n",
              "Initialize test-banner test-interstitial\nRequestInterstitial\n"},
        Drive{"AdHandlersMakeTheirCallsReadyOrNot", ad_scene,
              "ads calls\npress banner\npress interstitial\npress video\nads ready on\n"
              "press interstitial\npress video\nads calls\n",
              "Initialize test-banner test-interstitial\nRequestInterstitial\n"
              "PlaceBanner 320 50 top-center 5 defaultBanner\n"
              "RequestInterstitial\nInterstitialReady false\n"
              "InterstitialReady false\n"
              "RequestInterstitial\nInterstitialReady true\nPresentInterstitial\n"
              "InterstitialReady true\nPresentInterstitial\n"},
        Drive{"ASecondAdManagerReinitialisesAndTheFirstIsKept", ad_scene,
              "ads calls\nload $DIR/scene.json\nads calls\nflags\n",
              "Initialize test-banner test-interstitial\nRequestInterstitial\n"
              "Initialize test-banner test-interstitial\nRequestInterstitial\n"
              "ads 1\napp 1\nads 1\nbanner 1\ninterstitial 1\nvideo 1\n"},
        Drive{"APlugInFailureIsLoggedOnceAndTheAppGoesOn", ad_scene,
              "ads calls\nads ready on\nads fail InterstitialReady\npress video\nlog\n"
              "press video\nads calls\n",
              "Initialize test-banner test-interstitial\nRequestInterstitial\n"
              "error: admob_mannager.ShowVideo on \"ad\": advertising plug-in: "
              "InterstitialReady failed\n"
              "InterstitialReady true\nInterstitialReady true\nPresentInterstitial\n"},
        Drive{"MissingSceneIsRefused", std::nullopt, "flags\n", "",
              "scene.json: cannot open the file: no such file\n", 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
