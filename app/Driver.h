#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "adplugin/ScriptedAdPlugin.h"
#include "session/Session.h"

namespace formulary {

// The headless driver: runs scripted commands against a session's scene, one per line, and
// answers on `out`. Blank lines and lines starting with '#' are skipped. The commands are
// listed in docs/driver.md. A scene author's tool, it presses through the engine as the
// scene file says, without the reader's rules: a covered button is pressed, and no frame
// follows until one is asked for. `log` and `ads` are the session's own.
class Driver {
public:
    // The longest line read, its newline aside: a longer one is skipped, and said to be.
    static constexpr std::size_t max_line_bytes = 65536;

    Driver(Session& session, BufferLog& log, ScriptedAdPlugin& ads, std::ostream& out);

    void run(std::istream& in);
    void execute(std::string_view line);

private:
    void press(std::string_view id);
    void print_flags(bool visibility);
    void print_log();
    void ads(std::string_view arguments);
    void load(std::string_view path);

    Session& session_;
    Engine& engine_;
    BufferLog& log_;
    ScriptedAdPlugin& ads_;
    std::ostream& out_;
};

}  // namespace formulary
