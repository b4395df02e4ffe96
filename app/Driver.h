#pragma once

#include <iosfwd>
#include <string_view>

#include "engine/Engine.h"
#include "framework/ClassRegistry.h"

namespace formulary {

// The headless driver: runs scripted commands against a running scene, one per line, and
// answers on `out`. Blank lines and lines starting with '#' are skipped. The commands are
// listed in docs/driver.md.
class Driver {
public:
    Driver(Engine& engine, BufferLog& log, const ClassRegistry& classes, std::ostream& out);

    void run(std::istream& in);
    void execute(std::string_view line);

private:
    void press(std::string_view id);
    void print_flags(bool visibility);
    void print_log();

    Engine& engine_;
    BufferLog& log_;
    const ClassRegistry& classes_;
    std::ostream& out_;
};

}  // namespace formulary
