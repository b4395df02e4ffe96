#include "tui/TerminalMode.h"

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace formulary::tui {
namespace {

// Everything the signal handler needs is prepared before it can run: it may only make
// async-signal-safe calls (write, tcsetattr, signal, raise), so it cannot call endwin.
struct Restoration {
    termios saved{};
    bool have_saved = false;
    char sequence[256] = {};
    std::size_t length = 0;
};
Restoration restoration;

constexpr int handled_signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                   SIGSEGV, SIGBUS,  SIGFPE, SIGABRT};
struct sigaction previous[std::size(handled_signals)];

void append(std::string_view part) {
    std::size_t room = sizeof restoration.sequence - restoration.length;
    std::size_t n = std::min(part.size(), room);
    std::memcpy(restoration.sequence + restoration.length, part.data(), n);
    restoration.length += n;
}

// What the terminal must be sent to come back from full-screen mode, from its terminfo
// entry where it has one.
void prepare_sequence() {
    restoration.length = 0;
    // The signal may cut the screen library's output short inside an escape sequence: CAN
    // ends it, so that what follows is read afresh.
    append("\030");
    append("\033[?1000l\033[?1002l\033[?1003l\033[?1006l");  // mouse reporting off
    for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* value = tigetstr(const_cast<char*>(capability));
        if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
            append(value);
        }
    }
}

// Every byte, or as many as the terminal takes: a write that a signal cuts short is taken
// up where it stopped.
void write_all(const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Runs with every other signal blocked (its mask is full), so that a storm of resizes
// cannot cut the restoration short.
extern "C" void restore_and_reraise(int signal_number) {
    int saved_errno = errno;
    write_all(restoration.sequence, restoration.length);
    if (restoration.have_saved) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &restoration.saved);
    }
    std::signal(signal_number, SIG_DFL);
    errno = saved_errno;
    std::raise(signal_number);  // delivered once the handler returns and unblocks it
}

bool utf8_locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

typeset::Charset choose_charset(CharsetChoice choice) {
    std::setlocale(LC_ALL, "");
    if (choice == CharsetChoice::Ascii) {
        return typeset::Charset::Ascii;
    }
    if (utf8_locale()) {
        return typeset::Charset::Unicode;
    }
    if (choice == CharsetChoice::Unicode) {
        // The screen library needs a UTF-8 locale to send UTF-8; find one.
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, name) != nullptr && utf8_locale()) {
                return typeset::Charset::Unicode;
            }
        }
    }
    return typeset::Charset::Ascii;
}

TerminalMode::TerminalMode() {
    restoration.have_saved = ::tcgetattr(STDIN_FILENO, &restoration.saved) == 0;
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        throw std::runtime_error("cannot use this terminal (is TERM set?)");
    }
    prepare_sequence();
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], &action, &previous[i]);
    }
    // Ctrl-C arrives as a key, so that quitting goes the ordinary way.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    mousemask(ALL_MOUSE_EVENTS, nullptr);
    mouseinterval(0);
    timeout(read_timeout_ms);
}

void suspend() {
    endwin();
    std::raise(SIGTSTP);  // stops here, by its default action, until continued
    reset_prog_mode();
    refresh();
}

TerminalMode::~TerminalMode() {
    endwin();
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], &previous[i], nullptr);
    }
    restoration.length = 0;
}

}  // namespace formulary::tui
