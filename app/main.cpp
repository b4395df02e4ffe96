// formulary: the app, and the tools for scene authors.
//
//   formulary [SCENE.json] [--no-ads] [--ad-delay S] [--ad-interval S] [--ascii|--unicode]
//             [--theme light|dark|mono] [--log FILE]
//                                     the app in the terminal (the shipped scene by default)
//   formulary drive SCENE.json        a scene run headless, driven by commands on stdin
//   formulary check [SCENE.json]      every problem of a scene, with where it is
//   formulary explore [SCENE.json]    every state a user can reach, and what is wrong there
//   formulary build-scene CONTENT OUT [--compiled FILE]
//                                     the shipped scene, built from the sheet files
//   formulary page [ID...] [--width N] the content of pages as the terminal app lays it out
//   formulary typeset [--width N] [--ascii]
//                                     each LaTeX formula read from stdin (one a line), laid out

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "adplugin/ScriptedAdPlugin.h"
#include "adplugin/SimulatedAdPlugin.h"
#include "app/Driver.h"
#include "app/ShippedScene.h"
#include "engine/CompiledScene.h"
#include "engine/SceneFile.h"
#include "engine/SceneLoader.h"
#include "engine/StateSpace.h"
#include "explore/Exploration.h"
#include "explore/SceneCheck.h"
#include "registry/AppClasses.h"
#include "scenegen/AppScene.h"
#include "session/FileStorage.h"
#include "session/ScreenModelBuilder.h"
#include "session/Session.h"
#include "tui/BlockLayout.h"
#include "tui/ScreenRegions.h"
#include "tui/TerminalApp.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

#ifndef FORMULARY_FORMULA_CHECKER
#define FORMULARY_FORMULA_CHECKER ""
#endif

namespace {

using namespace formulary;

// The bounds of the state search of `explore` and `check`, as their options give them.
struct SearchOptions {
    std::size_t max_states = SearchBudget{}.max_states;
    std::size_t max_memory_mib = SearchBudget{}.max_bytes >> 20;
    double max_seconds = std::chrono::duration<double>(SearchBudget{}.max_time).count();

    SearchBudget budget() const {
        return {.max_states = max_states,
                .max_bytes = max_memory_mib << 20,
                .max_time = std::chrono::milliseconds(static_cast<long long>(max_seconds * 1000))};
    }
};

// A refused scene's problems quote what the file holds: each is printed escaped and cut
// (tui::escaped), so that a scene cannot act on the terminal, and a file of a thousand
// problems does not bury the first.
void print_problems(const std::vector<Diagnostic>& problems) {
    constexpr std::size_t most = 50;
    for (std::size_t i = 0; i < problems.size() && i < most; ++i) {
        std::cerr << "error: " << tui::escaped(problems[i].to_string(), 500) << '\n';
    }
    if (problems.size() > most) {
        std::cerr << "error: and " << problems.size() - most << " more problems\n";
    }
}

// Loads a scene, or says why it cannot.
std::unique_ptr<Scene> load_or_report(const std::string& path) {
    auto loaded = load_scene_file(path, app_classes());
    if (!loaded.ok()) {
        print_problems(loaded.problems());
        return nullptr;
    }
    return std::move(loaded.value());
}

// A session on the scene at `path`, its first frame run, or nothing when the scene is
// refused (its problems are printed).
std::unique_ptr<Session> open_session(const std::string& path, SessionOptions options) {
    auto session = std::make_unique<Session>(std::move(options));
    if (std::vector<Diagnostic> problems = session->load_file(path); !problems.empty()) {
        print_problems(problems);
        return nullptr;
    }
    return session;
}

int drive(const std::string& scene_path) {
    // Standard input read through a buffer of its own, not a byte at a time through stdio:
    // a long line that the driver skips is then skipped at the speed of reading.
    std::ios::sync_with_stdio(false);
    auto log = std::make_unique<BufferLog>();
    auto ads = std::make_unique<ScriptedAdPlugin>();
    BufferLog& buffer = *log;
    ScriptedAdPlugin& scripted = *ads;
    auto session = open_session(scene_path, {.log = std::move(log), .ads = std::move(ads)});
    if (!session) {
        return 2;
    }
    Driver driver(*session, buffer, scripted, std::cout);
    driver.run(std::cin);
    return 0;
}

int explore(const std::string& scene_path, const SearchBudget& budget) {
    auto session = open_session(scene_path, {});
    if (!session) {
        return 2;
    }
    ExplorationReport report = explore_scene(session->engine(), budget);
    for (const Finding& finding : report.findings) {
        std::cout << "finding: " << describe(finding) << '\n';
    }
    std::cout << "explored " << report.states << " states and " << report.presses << " presses; "
              << report.findings.size() << " findings\n";
    return report.findings.empty() ? 0 : 1;
}

int check(const std::string& scene_path, const SearchBudget& budget) {
    auto session = open_session(scene_path, {});
    if (!session) {
        return 2;
    }
    FormulaChecker formulas;
    if (std::string checker = FORMULARY_FORMULA_CHECKER; !checker.empty()) {
        formulas.command = {"node", checker};
    }
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const CheckProblem& problem : check_scene(session->engine(), formulas, budget)) {
        bool error = problem.severity == CheckProblem::Severity::Error;
        (error ? errors : warnings)++;
        std::cout << (error ? "error: " : "warning: ") << problem.where << ": " << problem.what
                  << '\n';
    }
    std::cout << scene_path << ": " << errors << " errors, " << warnings << " warnings\n";
    return errors == 0 ? 0 : 1;
}

struct AppOptions {
    bool no_ads = false;
    bool ascii = false;
    bool unicode = false;
    double ad_delay_seconds = 20;
    double ad_interval_seconds = 180;
    std::string log_path;
    std::string theme;
};

// The reader's favourites and recent pages go in the XDG data folder; with no home to
// keep them in, they last for the run.
std::unique_ptr<Storage> reader_storage() {
    std::filesystem::path folder =
        default_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        return std::make_unique<MemoryStorage>();
    }
    return std::make_unique<FileStorage>(folder);
}

int run_app(const std::string& scene_path, const AppOptions& app) {
    if (std::string missing = missing_terminal(); !missing.empty()) {
        std::cerr << "error: " << missing << '\n';
        return 2;
    }
    TerminalOptions options;
    options.no_ads = app.no_ads;
    options.theme = app.theme.empty() ? tui::default_theme(std::getenv("NO_COLOR"))
                                      : *tui::theme_named(app.theme);
    options.charset = app.ascii     ? tui::CharsetChoice::Ascii
                      : app.unicode ? tui::CharsetChoice::Unicode
                                    : tui::CharsetChoice::Auto;
    std::unique_ptr<tui::LogFile> log = tui::open_log(app.log_path);
    options.log = log.get();
    auto ad_delay = std::chrono::milliseconds(static_cast<long>(app.ad_delay_seconds * 1000));
    auto ad_interval = std::chrono::milliseconds(static_cast<long>(app.ad_interval_seconds * 1000));
    auto session =
        open_session(scene_path, {.log = std::move(log),
                                  .ads = std::make_unique<SimulatedAdPlugin>(ad_delay, ad_interval),
                                  .storage = reader_storage()});
    if (!session) {
        return 2;
    }
    try {
        return run_terminal_app(*session, options);
    } catch (const std::exception& failure) {
        std::cerr << "error: " << failure.what() << '\n';
        return 1;
    }
}

// Writes the scene as JSON to `out_path` and, given `compiled_path`, compiled for the app to
// start from; the compiled form is made from the scene as loaded from the JSON, so that
// the two give the same engine state.
int build_scene(const std::string& content_dir, const std::string& out_path,
                const std::string& compiled_path) {
    auto built = build_app_scene(content_dir, app_classes());
    if (!built.ok()) {
        print_problems(built.problems());
        return 2;
    }
    // Refuse to ship a scene the engine would not load.
    auto loaded = load_scene(built.value(), app_classes());
    if (!loaded.ok()) {
        print_problems(loaded.problems());
        return 2;
    }
    if (auto failed = replace_file(out_path, built.value() + '\n')) {
        print_problems({*failed});
        return 2;
    }
    if (!compiled_path.empty()) {
        if (auto failed =
                replace_file(compiled_path, compile_scene(*loaded.value(), app_classes()))) {
            print_problems({*failed});
            return 2;
        }
    }
    return 0;
}

struct PageOptions {
    std::vector<std::string> ids;
    int columns = 80;
    bool ascii = false;
};

// Prints pages as the terminal app lays out their content in a terminal `columns` wide,
// for authors to read a page at several widths. Each id is a node id (`algebra-3`) or a
// page id (`mathematics/algebra/quadratic-equations`). No ids: every node that holds
// content.
int print_pages(const std::string& scene_path, const PageOptions& page) {
    auto scene = load_or_report(scene_path);
    if (!scene) {
        return 2;
    }
    const auto charset = page.ascii ? typeset::Charset::Ascii : typeset::Charset::Unicode;
    const int width = tui::body_width(page.columns);
    auto print = [&](const Node& node) {
        std::cout << "=== " << node.id << (node.page_id.empty() ? "" : " (" + node.page_id + ")")
                  << ": " << node.title << '\n';
        for (const Block& block : node.content) {
            for (const tui::Line& line : tui::layout_block(content_block(block), width, charset)) {
                std::cout << ' ' << tui::plain_text(line) << '\n';
            }
            std::cout << '\n';
        }
    };
    int status = 0;
    if (page.ids.empty()) {
        for (const auto& node : scene->nodes()) {
            if (!node->content.empty()) {
                print(*node);
            }
        }
    }
    for (const std::string& id : page.ids) {
        const Node* node = scene->find_node(id);
        if (node == nullptr) {
            node = scene->find_page(id);
        }
        if (node != nullptr) {
            print(*node);
        } else {
            std::cerr << "error: no node or page has the id \"" << id << "\"\n";
            status = 2;
        }
    }
    return status;
}

struct TypesetOptions {
    int width = 80;
    bool ascii = false;
};

// Lays out each formula read from standard input, one a line, as a display formula no wider
// than the width, then its diagnostics, for sheet authors to preview a formula. Exits 1 when
// a formula has a diagnostic.
int typeset_formulas(const TypesetOptions& options) {
    const auto charset = options.ascii ? typeset::Charset::Ascii : typeset::Charset::Unicode;
    int status = 0;
    std::string latex;
    bool first = true;
    while (std::getline(std::cin, latex)) {
        if (latex.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (!first) {
            std::cout << '\n';
        }
        first = false;
        for (const std::string& row : typeset::layout_formula(latex, charset, options.width).rows) {
            std::cout << row << '\n';
        }
        for (const typeset::Diagnostic& problem : typeset::diagnose(latex)) {
            std::cout << "error: byte " << problem.offset << ": " << problem.message << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Formulary: formula sheets of mathematics, physics and chemistry"};
    std::string scene_path;
    AppOptions options;
    app.add_option("scene", scene_path, "The scene file (default: the shipped one)");
    app.add_flag("--no-ads", options.no_ads, "Draw no adverts");
    app.add_option("--ad-delay", options.ad_delay_seconds,
                   "Seconds until a requested interstitial is ready")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--ad-interval", options.ad_interval_seconds,
                   "Seconds at least between two full-screen adverts (default 180)")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--ascii", options.ascii, "Draw with ASCII only");
    app.add_flag("--unicode", options.unicode, "Draw with Unicode even outside a UTF-8 locale");
    app.add_option("--log", options.log_path, "The file the app's error log goes to");
    app.add_option("--theme", options.theme,
                   "Colours for a light or dark background, or none (default: the terminal's; "
                   "none when NO_COLOR is set)")
        ->check(CLI::IsMember({"auto", "light", "dark", "mono"}));

    CLI::App* drive_command =
        app.add_subcommand("drive", "Run a scene headless, driven by commands on standard input");
    drive_command->add_option("scene", scene_path, "The scene file")->required();

    SearchOptions search;
    CLI::App* check_command = app.add_subcommand("check", "List every problem of a scene");
    CLI::App* explore_command =
        app.add_subcommand("explore", "Press every button in every reachable state");
    for (CLI::App* command : {check_command, explore_command}) {
        command->add_option("scene", scene_path, "The scene file (default: the shipped one)");
        command
            ->add_option("--max-states", search.max_states, "The most states the search may find")
            ->capture_default_str();
        command
            ->add_option("--max-memory", search.max_memory_mib,
                         "The most memory the search may hold, in MiB")
            ->check(CLI::Range(std::size_t{0}, std::size_t{1} << 30))
            ->capture_default_str();
        command
            ->add_option("--max-time", search.max_seconds,
                         "The longest the search may take, in seconds")
            ->check(CLI::Range(0.0, 1e6))
            ->capture_default_str();
    }

    std::string content_dir;
    std::string out_path;
    CLI::App* build_command =
        app.add_subcommand("build-scene", "Build the shipped scene from its sheet files");
    build_command->add_option("content", content_dir, "The content folder")->required();
    build_command->add_option("out", out_path, "The scene file to write")->required();
    std::string compiled_path;
    build_command->add_option("--compiled", compiled_path,
                              "The compiled scene to write beside it, for the app to start from");

    PageOptions page_options;
    CLI::App* page_command =
        app.add_subcommand("page", "Print pages as the terminal app lays out their content");
    page_command->add_option("ids", page_options.ids, "Node ids or page ids (default: every page)");
    page_command->add_option("--scene", scene_path, "The scene file (default: the shipped one)");
    page_command->add_option("--width", page_options.columns, "Terminal columns")
        ->check(CLI::Range(10, 1000));
    page_command->add_flag("--ascii", page_options.ascii, "Draw with ASCII only");

    TypesetOptions typeset_options;
    CLI::App* typeset_command = app.add_subcommand(
        "typeset", "Lay out LaTeX formulas read from standard input, one a line");
    typeset_command->add_option("--width", typeset_options.width, "Terminal columns")
        ->check(CLI::Range(1, 1000));
    typeset_command->add_flag("--ascii", typeset_options.ascii, "Draw with ASCII only");

    CLI11_PARSE(app, argc, argv);
    if (typeset_command->parsed()) {
        return typeset_formulas(typeset_options);
    }
    if (scene_path.empty() && !build_command->parsed()) {
        ShippedSceneSearch shipped = find_shipped_scene(running_executable(argv[0]));
        if (!shipped.found) {
            std::cerr << "error: no shipped scene beside the app; looked for";
            for (const auto& tried : shipped.tried) {
                std::cerr << ' ' << tried.string();
            }
            std::cerr << '\n';
            return 2;
        }
        scene_path = shipped.found->string();
    }
    if (page_command->parsed()) {
        return print_pages(scene_path, page_options);
    }
    if (drive_command->parsed()) {
        return drive(scene_path);
    }
    if (check_command->parsed()) {
        return check(scene_path, search.budget());
    }
    if (explore_command->parsed()) {
        return explore(scene_path, search.budget());
    }
    if (build_command->parsed()) {
        return build_scene(content_dir, out_path, compiled_path);
    }
    return run_app(scene_path, options);
}
