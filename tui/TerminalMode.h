#pragma once

#include "typeset/Formula.h"

namespace formulary::tui {

enum class CharsetChoice { Auto, Unicode, Ascii };

// Sets the locale from the environment and chooses what to draw with: Unicode when the
// locale's character set is UTF-8 (or when asked for, with a UTF-8 locale found for it),
// else ASCII.
typeset::Charset choose_charset(CharsetChoice choice);

// The terminal in full-screen mode for the lifetime of the object: keys unbuffered and
// unechoed, the mouse reported, a 250 ms read timeout. The terminal is given back as it
// was however the program leaves: the destructor, or a handler on SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE and SIGABRT that restores it, with every other
// signal held off, and re-raises the signal.
class TerminalMode {
public:
    TerminalMode();
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Milliseconds a read waits for a key before it returns with none.
    static constexpr int read_timeout_ms = 250;
};

// Ctrl-Z: the terminal given back as it was and the process stopped, as the shell's job
// control expects; when `fg` continues it, full-screen mode again. Needs a TerminalMode.
void suspend();

}  // namespace formulary::tui
