#pragma once

#include <string>

#include "session/Session.h"
#include "tui/LogFile.h"
#include "tui/TerminalMode.h"
#include "tui/Theme.h"

namespace formulary {

struct TerminalOptions {
    // The session's log, which the caller opens (tui::LogFile::open): where it is, and
    // whether lines were lost, are told to the reader.
    const tui::LogFile* log = nullptr;
    // Draw no adverts. The ad handlers still run; a full-screen advert is closed as soon
    // as it shows.
    bool no_ads = false;
    tui::CharsetChoice charset = tui::CharsetChoice::Auto;
    tui::Theme theme = tui::Theme::Auto;
};

// Why the app cannot run here: standard input or output is not a terminal, so there is no
// key to read and no screen to draw; empty when both are. Asked before anything slow, so
// that the app says so at once rather than wait on input that never comes.
std::string missing_terminal();

// Runs the full-screen terminal app until the reader quits, on a session with its scene
// loaded. Returns the process's exit status: 0, 1 when lines of the log were lost (which it
// says on standard error once the terminal is restored), or 2 at once when standard input
// or output is not a terminal. The terminal is
// restored on every way out.
int run_terminal_app(Session& session, const TerminalOptions& options);

}  // namespace formulary
