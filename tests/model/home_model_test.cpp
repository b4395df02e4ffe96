// Random presses on a home screen, checked against a small model of what the home menu,
// the category bar and the home-return button do: the flags, visibility decides which
// presses are delivered, and steps run in order until one meets an unbound reference.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

namespace formulary {
namespace {

using json = nlohmann::json;

const std::array<std::string, 8> category_fields = {
    "MathematicsPannel",    "ChemistryPannel",
    "PhysicsPannel",        "UniversalConstantsPannel",
    "GreekAlphabetsPannel", "MeasurementUnitsPannel",
    "UnitConversionPannel", "InternationSystemPrefixesPannel"};
const std::array<std::string, 8> category_handlers = {
    "MathematicsBtn",    "ChemistryBtn",
    "PhysicsBtn",        "UniversalConstantsBtn",
    "GreekAlphabetsBtn", "MeasurementUnitsBtn",
    "UnitConversionBtn", "InternationSystemPrefixesBtn"};

// Nodes: root > home (8 buttons), root > category k (a back button and a home-return
// button), root > bar (8 buttons, home, and one that runs the home menu's start hook).
struct Model {
    std::map<std::string, bool> flag;
    std::map<std::string, std::string> parent;
    // Per controller, the reference fields that are bound and the node each holds.
    std::map<std::string, std::map<std::string, std::string>> refs;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> buttons;
    bool home_menu_started = false;
    int errors = 0;

    bool visible(const std::string& node) const {
        for (std::string n = node; !n.empty();) {
            if (!flag.at(n)) {
                return false;
            }
            auto up = parent.find(n);
            n = up == parent.end() ? "" : up->second;
        }
        return true;
    }

    // Runs steps in order; an unbound reference ends them with one error.
    void run(const std::string& controller,
             const std::vector<std::pair<std::string, bool>>& steps) {
        for (const auto& [field, value] : steps) {
            auto bound = refs[controller].find(field);
            if (bound == refs[controller].end()) {
                ++errors;
                return;
            }
            flag[bound->second] = value;
        }
    }

    void handler(const std::string& controller, const std::string& name) {
        std::vector<std::pair<std::string, bool>> steps;
        if (controller == "general") {
            steps = {{"HomePannel", true}, {"MainMenu", false}};
        } else if (name == "OnStart") {
            if (controller == "home-menu") {
                steps = {{"HomeMenuPannel", true}, {"UpperScrollerMenuPannel", false}};
            }
        } else {
            for (std::size_t k = 0; k < 8; ++k) {
                steps.emplace_back(category_fields[k], name == category_handlers[k]);
            }
            steps.emplace_back("UpperScrollerMenuPannel", name != "BackToHomeMenu");
        }
        run(controller, steps);
    }

    void press(const std::string& button) {
        if (!visible(button)) {
            return;
        }
        for (const auto& [controller, name] : buttons[button]) {
            handler(controller, name);
        }
    }

    void frame() {
        if (!home_menu_started && visible("root")) {
            home_menu_started = true;
            handler("home-menu", "OnStart");
        }
    }
};

struct World {
    Model model;
    json scene;
    std::vector<std::string> button_ids;
};

World make_world(const std::vector<bool>& unbound, const std::vector<bool>& initial) {
    World w;
    Model& m = w.model;
    std::size_t next_flag = 0;
    auto node = [&](const std::string& id, const std::string& parent) {
        bool active = parent.empty() || initial[next_flag++ % initial.size()];
        m.flag[id] = active;
        if (!parent.empty()) {
            m.parent[id] = parent;
        }
        return json{{"id", id}, {"active", active}, {"children", json::array()}};
    };
    auto button = [&](const std::string& id, const std::string& parent,
                      std::vector<std::pair<std::string, std::string>> pairs) {
        json b = node(id, parent);
        json on_press = json::array();
        for (const auto& [controller, handler] : pairs) {
            on_press.push_back(json::array({controller, handler}));
        }
        b["button"] = {{"onPress", on_press}};
        m.buttons[id] = std::move(pairs);
        w.button_ids.push_back(id);
        return b;
    };

    json root = node("root", "");
    json home = node("home", "root");
    json bar = node("bar", "root");
    for (std::size_t k = 0; k < 8; ++k) {
        home["children"].push_back(
            button("home-" + std::to_string(k), "home", {{"home-menu", category_handlers[k]}}));
        bar["children"].push_back(
            button("bar-" + std::to_string(k), "bar", {{"scroller", category_handlers[k]}}));
    }
    bar["children"].push_back(button("bar-home", "bar", {{"scroller", "BackToHomeMenu"}}));
    bar["children"].push_back(
        button("bar-restart", "bar", {{"home-menu", "OnStart"}, {"scroller", "OnStart"}}));
    root["children"].push_back(home);
    for (std::size_t k = 0; k < 8; ++k) {
        std::string id = "category-" + std::to_string(k);
        json category = node(id, "root");
        category["children"].push_back(button(
            id + "-back", id, {{"home-menu", "BackToHomeMenu"}, {"scroller", "MathematicsBtn"}}));
        category["children"].push_back(button(id + "-general", id, {{"general", "BackToHome"}}));
        root["children"].push_back(category);
    }
    root["children"].push_back(bar);

    std::size_t next_unbound = 0;
    auto bind = [&](const std::string& controller, const std::string& field,
                    const std::string& target, json& refs) {
        if (!unbound[next_unbound++ % unbound.size()]) {
            refs[field] = target;
            m.refs[controller][field] = target;
        }
    };
    json controllers = json::array();
    for (std::string controller : {"home-menu", "scroller"}) {
        json refs = json::object();
        for (std::size_t k = 0; k < 8; ++k) {
            bind(controller, category_fields[k], "category-" + std::to_string(k), refs);
        }
        bind(controller, "HomeMenuPannel", "home", refs);
        bind(controller, "UpperScrollerMenuPannel", "bar", refs);
        controllers.push_back(
            {{"id", controller},
             {"class", controller == "home-menu" ? "HomeMenu" : "MathematicsScroller"},
             {"refs", refs}});
    }
    json general_refs = json::object();
    bind("general", "HomePannel", "home", general_refs);
    bind("general", "MainMenu", "category-0", general_refs);
    controllers.push_back({{"id", "general"}, {"class", "General"}, {"refs", general_refs}});
    root["controllers"] = controllers;
    w.scene = {{"root", root}};
    return w;
}

RC_GTEST_PROP(HomeModel, RandomPressesLeaveTheFlagsTheModelPredicts, ()) {
    // Mostly bound: about one reference in eight is left unbound.
    const auto unbound = *rc::gen::container<std::vector<bool>>(
        22, rc::gen::map(rc::gen::inRange(0, 8), [](int n) { return n == 0; }));
    const auto initial = *rc::gen::container<std::vector<bool>>(30, rc::gen::arbitrary<bool>());
    World world = make_world(unbound, initial);
    // Button indexes, and -1 for a frame.
    const auto commands = *rc::gen::container<std::vector<int>>(
        rc::gen::inRange(-1, static_cast<int>(world.button_ids.size())));

    auto loaded = load_scene(world.scene.dump(), app_classes());
    RC_ASSERT(loaded.ok());
    BufferLog log;
    Engine engine(log);
    engine.load(std::move(loaded.value()));
    engine.frame();
    world.model.frame();

    int logged = static_cast<int>(log.take().size());
    for (int command : commands) {
        if (command < 0) {
            engine.frame();
            world.model.frame();
        } else {
            const std::string& id = world.button_ids[static_cast<std::size_t>(command)];
            engine.press(*engine.find_node(id));
            world.model.press(id);
        }
        logged += static_cast<int>(log.take().size());
        for (const auto& [id, expected] : world.model.flag) {
            RC_ASSERT(engine.find_node(id)->is_active() == expected);
        }
        RC_ASSERT(logged == world.model.errors);
    }
}

}  // namespace
}  // namespace formulary
