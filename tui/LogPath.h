#pragma once

#include <string>

namespace formulary::tui {

// Where the terminal app writes the errors the engine logs: $XDG_STATE_HOME/formulary/,
// else ~/.local/state/formulary/, in formulary.log. Either variable may be unset or empty.
std::string default_log_path(const char* xdg_state_home, const char* home);

// A log file that can be written: `requested` if given, else the default for this
// environment, its folder made if missing; when that cannot be written, a file in /tmp.
std::string usable_log_path(const std::string& requested = {});

}  // namespace formulary::tui
