#include "tui/TerminalApp.h"

#include <curses.h>
#include <unistd.h>

#include <iostream>
#include <utility>

#include "tui/Clipboard.h"
#include "tui/Input.h"
#include "tui/Painter.h"
#include "tui/Reader.h"
#include "tui/TerminalMode.h"
#include "tui/Text.h"

namespace formulary {
namespace {

// Copies go to the clipboard by OSC 52, which a terminal announces in its terminfo entry
// (Ms); to one without it, the sequence would be noise or nothing, and "Copied" a lie.
std::string clipboard_unavailable() {
    const char* capability = tigetstr(const_cast<char*>("Ms"));
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) {
        return tui::concat({"this terminal (", termname(), ") does not take copies by OSC 52"});
    }
    return {};
}

void run_until_quit(Session& session, const TerminalOptions& options, typeset::Charset charset) {
    using tui::Input;
    tui::Painter painter(options.theme);
    tui::Reader reader(session, charset,
                       {.no_ads = options.no_ads,
                        .log = options.log,
                        .copy = tui::copy_to_clipboard,
                        .clipboard_unavailable = clipboard_unavailable()});
    auto fit_terminal = [&] {
        int lines = 0;
        int columns = 0;
        getmaxyx(stdscr, lines, columns);
        reader.resize(columns, lines);
    };
    fit_terminal();
    painter.paint(reader.rows(tui::Reader::Clock::now()));
    for (;;) {
        Input input = tui::read_input();
        auto now = tui::Reader::Clock::now();
        bool redraw = false;
        if (input.kind == Input::Kind::Suspend) {
            tui::suspend();
            fit_terminal();
            clearok(curscr, TRUE);  // whatever ran meanwhile drew over the screen
            redraw = true;
        } else if (input.kind == Input::Kind::Resize) {
            fit_terminal();
            redraw = true;
        } else if (input.kind != Input::Kind::None) {
            if (!reader.handle(input, now)) {
                break;
            }
            redraw = true;
        }
        redraw |= reader.tick(now);
        if (redraw) {
            painter.paint(reader.rows(now));
        }
    }
}

}  // namespace

std::string missing_terminal() {
    for (auto [fd, name] : {std::pair{STDIN_FILENO, "input"}, {STDOUT_FILENO, "output"}}) {
        if (::isatty(fd) == 0) {
            return tui::concat({"the app runs in a terminal, and standard ", name,
                                " is not one (`formulary page ID` prints a page as text)"});
        }
    }
    return {};
}

int run_terminal_app(Session& session, const TerminalOptions& options) {
    if (std::string missing = missing_terminal(); !missing.empty()) {
        std::cerr << "error: " << missing << '\n';
        return 2;
    }
    typeset::Charset charset = tui::choose_charset(options.charset);
    {
        tui::TerminalMode terminal;
        run_until_quit(session, options, charset);
    }
    if (options.log != nullptr && !options.log->failure().empty()) {
        std::cerr << "error: errors could not be logged: " << tui::escaped(options.log->failure())
                  << '\n';
        return 1;
    }
    return 0;
}

}  // namespace formulary
