#pragma once

#include <iosfwd>
#include <string_view>

#include "adplugin/ScriptedAdPlugin.h"
#include "engine/Engine.h"
#include "framework/ClassRegistry.h"

namespace formulary {

// The headless driver: runs scripted commands against a running scene, one per line, and
// answers on `out`. Blank lines and lines starting with '#' are skipped. The commands are
// listed in docs/driver.md.
class Driver {
public:
    Driver(Engine& engine, BufferLog& log, const ClassRegistry& classes, ScriptedAdPlugin& ads,
           std::ostream& out);

    void run(std::istream& in);
    void execute(std::string_view line);

private:
    void press(std::string_view id);
    void print_flags(bool visibility);
    void print_log();
    void ads(std::string_view arguments);
    void load(std::string_view path);

    Engine& engine_;
    BufferLog& log_;
    const ClassRegistry& classes_;
    ScriptedAdPlugin& ads_;
    std::ostream& out_;
};

}  // namespace formulary
