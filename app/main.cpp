// formulary: the app's command line. Subcommands run the tools for scene authors.

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/Driver.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

namespace {

using namespace formulary;

int drive(const std::string& scene_path) {
    auto loaded = load_scene_file(scene_path, app_classes());
    if (!loaded.ok()) {
        for (const Diagnostic& problem : loaded.problems()) {
            std::cerr << "error: " << problem.to_string() << '\n';
        }
        return 2;
    }
    ScriptedAdPlugin ads;
    connect_ad_plugin(&ads);
    BufferLog log;
    Engine engine(log);
    engine.load(std::move(loaded.value()));
    engine.frame();
    Driver driver(engine, log, app_classes(), ads, std::cout);
    driver.run(std::cin);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Formulary: formula sheets of mathematics, physics and chemistry"};
    app.require_subcommand(1);

    std::string scene_path;
    CLI::App* drive_command =
        app.add_subcommand("drive", "Run a scene headless, driven by commands on standard input");
    drive_command->add_option("scene", scene_path, "The scene file")->required();

    CLI11_PARSE(app, argc, argv);
    if (drive_command->parsed()) {
        return drive(scene_path);
    }
    return 0;
}
