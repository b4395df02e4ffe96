// formulary_tui_try: the terminal app on any scene file, for trying it and for the
// end-to-end test. Usage:
//   formulary_tui_try SCENE [--ascii | --unicode] [--no-ads] [--ad-delay MS] [--ad-interval MS]
//                     [--theme light|dark|mono] [--log FILE]

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "adplugin/SimulatedAdPlugin.h"
#include "session/Session.h"
#include "tui/TerminalApp.h"
#include "tui/Text.h"

namespace {

using namespace formulary;

int usage() {
    std::cerr << "usage: formulary_tui_try SCENE [--ascii | --unicode] [--no-ads]"
                 " [--ad-delay MS] [--ad-interval MS] [--theme light|dark|mono] [--log FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene_path;
    std::string log_request;
    TerminalOptions options;
    bool theme_given = false;
    std::chrono::milliseconds ad_delay{2000};
    std::chrono::milliseconds ad_interval = std::chrono::minutes(3);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--ascii") {
            options.charset = tui::CharsetChoice::Ascii;
        } else if (arg == "--unicode") {
            options.charset = tui::CharsetChoice::Unicode;
        } else if (arg == "--no-ads") {
            options.no_ads = true;
        } else if (arg == "--ad-delay" && has_value) {
            ad_delay = std::chrono::milliseconds(std::atol(argv[++i]));
        } else if (arg == "--ad-interval" && has_value) {
            ad_interval = std::chrono::milliseconds(std::atol(argv[++i]));
        } else if (arg == "--theme" && has_value && tui::theme_named(argv[i + 1])) {
            options.theme = *tui::theme_named(argv[++i]);
            theme_given = true;
        } else if (arg == "--log" && has_value) {
            log_request = argv[++i];
        } else if (!arg.starts_with("--") && scene_path.empty()) {
            scene_path = arg;
        } else {
            return usage();
        }
    }
    if (scene_path.empty()) {
        return usage();
    }
    if (!theme_given) {
        options.theme = tui::default_theme(std::getenv("NO_COLOR"));
    }
    std::unique_ptr<tui::LogFile> log = tui::open_log(log_request);
    options.log = log.get();
    // What the reader keeps lasts for the run: this is for trying scenes, not for reading.
    Session session(
        {.log = std::move(log), .ads = std::make_unique<SimulatedAdPlugin>(ad_delay, ad_interval)});
    if (std::vector<Diagnostic> problems = session.load_file(scene_path); !problems.empty()) {
        for (const Diagnostic& problem : problems) {
            std::cerr << "error: " << tui::escaped(problem.to_string(), 500) << '\n';
        }
        return 2;
    }
    try {
        return run_terminal_app(session, options);
    } catch (const std::exception& failure) {
        std::cerr << "error: " << failure.what() << '\n';
        return 1;
    }
}
