#include "tests/support/ControllerHarness.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

namespace formulary::testing {

ClassRegistry registry_with(std::vector<const ControllerClass*> extra) {
    std::vector<const ControllerClass*> all(app_classes().classes().begin(),
                                            app_classes().classes().end());
    all.insert(all.end(), extra.begin(), extra.end());
    return ClassRegistry(all);
}

ControllerHarness::ControllerHarness(std::string_view class_name, Options options)
    : type_(app_classes().find(class_name)), engine_(log_) {
    if (type_ == nullptr) {
        throw std::invalid_argument("no controller class " + std::string(class_name));
    }
    using json = nlohmann::json;
    json refs = json::object();
    json panels = json::array();
    for (const ReferenceField& field : type_->references) {
        std::string id = "panel:" + std::string(field.name);
        panels.push_back({{"id", id}, {"active", options.panels_active}});
        if (!options.unbound.count(std::string(field.name))) {
            refs[std::string(field.name)] = id;
        }
    }
    json buttons = json::array();
    for (const HandlerEntry& entry : type_->handlers) {
        buttons.push_back(
            {{"id", "button:" + std::string(entry.name)},
             {"button",
              {{"onPress", json::array({json::array({"controller", std::string(entry.name)})})}}}});
    }
    json scene = {{"root",
                   {{"id", "root"},
                    {"children",
                     {{{"id", "panels"}, {"children", panels}},
                      {{"id", "buttons"}, {"children", buttons}},
                      {{"id", "holder"},
                       {"controllers",
                        {{{"id", "controller"}, {"class", type_->name}, {"refs", refs}}}}}}}}}};
    auto loaded = load_scene(scene.dump(), app_classes());
    if (!loaded.ok()) {
        throw std::logic_error("harness scene refused: " + loaded.problems().front().to_string());
    }
    engine_.load(std::move(loaded.value()));
    if (options.start) {
        engine_.frame();
    }
}

Node& ControllerHarness::panel(std::string_view field) const {
    Node* node = engine_.find_node("panel:" + std::string(field));
    if (node == nullptr) {
        throw std::invalid_argument("no field " + std::string(field));
    }
    return *node;
}

void ControllerHarness::run(std::string_view handler) {
    Node* button = engine_.find_node("button:" + std::string(handler));
    if (button == nullptr) {
        throw std::invalid_argument(std::string(type_->name) + " has no handler " +
                                    std::string(handler));
    }
    engine_.press(*button);
}

bool ControllerHarness::flag(std::string_view field) const {
    return panel(field).is_active();
}

void ControllerHarness::set(std::string_view field, bool active) {
    panel(field).set_active(active);
}

void ControllerHarness::set_all(bool active) {
    for (const ReferenceField& field : type_->references) {
        set(field.name, active);
    }
}

std::map<std::string, bool> ControllerHarness::flags() const {
    std::map<std::string, bool> all;
    for (const ReferenceField& field : type_->references) {
        all[std::string(field.name)] = flag(field.name);
    }
    return all;
}

std::vector<std::string> ControllerHarness::field_names() const {
    std::vector<std::string> names;
    for (const ReferenceField& field : type_->references) {
        names.emplace_back(field.name);
    }
    return names;
}

std::vector<std::string> ControllerHarness::handler_names() const {
    std::vector<std::string> names;
    for (const HandlerEntry& entry : type_->handlers) {
        names.emplace_back(entry.name);
    }
    return names;
}

}  // namespace formulary::testing
