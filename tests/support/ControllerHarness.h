#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "framework/ClassRegistry.h"

namespace formulary::testing {

// One controller of a class, in a scene made for it: a panel per panel reference, named
// after the field, and a button per handler. Handlers run as a user's press would run
// them, through the scene's bindings, so tests see exactly what an app sees.
class ControllerHarness {
public:
    struct Options {
        std::set<std::string> unbound = {};  // fields the scene leaves unbound
        bool panels_active = false;          // the panels' initial flags
        bool start = false;                  // run the first frame, and so the start hook
    };

    explicit ControllerHarness(std::string_view class_name, Options options);
    explicit ControllerHarness(std::string_view class_name)
        : ControllerHarness(class_name, Options{}) {}

    const ControllerClass& type() const { return *type_; }

    void run(std::string_view handler);
    void frame() { engine_.frame(); }

    bool flag(std::string_view field) const;
    void set(std::string_view field, bool active);
    void set_all(bool active);

    // The flag of every field's panel, by field name.
    std::map<std::string, bool> flags() const;
    std::vector<std::string> take_log() { return log_.take(); }

    std::vector<std::string> field_names() const;
    std::vector<std::string> handler_names() const;

private:
    Node& panel(std::string_view field) const;

    const ControllerClass* type_;
    BufferLog log_;
    Engine engine_;
};

// The app's registry, with test classes added.
ClassRegistry registry_with(std::vector<const ControllerClass*> extra);

}  // namespace formulary::testing
