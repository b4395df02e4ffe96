#include "tui/Help.h"

#include <utility>

#include "tui/Text.h"

namespace formulary::tui {

std::vector<Line> help_lines(const LogFile* log, int width, typeset::Charset charset) {
    bool unicode = charset == typeset::Charset::Unicode;
    const std::pair<std::string, std::string> keys[] = {
        {unicode ? "↑ ↓" : "Up Down", "move between buttons and formulas, or scroll"},
        {unicode ? "← →" : "Left Right", "move along the top bar"},
        {"Tab, Shift-Tab", "next, previous button or formula"},
        {"Enter", "press the button (copy the formula)"},
        {"PgUp PgDn Space", "scroll a page"},
        {"Home End", "go to the top, the bottom"},
        {"mouse", "click a button; the wheel scrolls"},
        {"/", "search titles, headings and formulas"},
        {"c", "copy the formula's LaTeX to the clipboard"},
        {"?", "this help"},
        {"q, Ctrl-C", "quit"},
        {"Esc, x", "close a full-screen advert"},
    };
    std::vector<Line> lines;
    lines.push_back(Line{{{" Keys", Style::Title}}});
    lines.emplace_back();
    constexpr int key_column = 18;
    for (const auto& [key, meaning] : keys) {
        std::string lead = concat({" ", pad(key, key_column - 1)});
        std::vector<std::string> parts = break_lines(meaning, std::max(8, width - key_column));
        lines.push_back(Line{{{lead, Style::Heading}, {parts.front(), Style::Plain}}});
        for (std::size_t k = 1; k < parts.size(); ++k) {
            lines.push_back(Line{{{pad("", key_column) + parts[k], Style::Plain}}});
        }
    }
    lines.emplace_back();
    if (log == nullptr) {
        lines.push_back(Line{{{" Errors are not logged.", Style::Note}}});
    } else {
        bool lost = !log->failure().empty();
        std::string where = lost ? log->failure()
                            : log->fell_back().empty()
                                ? log->path()
                                : concat({log->path(), " (", log->fell_back(), ")"});
        lines.push_back(
            Line{{{lost ? " Errors cannot be logged:" : " Errors are logged to:", Style::Note}}});
        for (const std::string& part : break_lines(sanitize(where, charset), width - 2)) {
            lines.push_back(Line{{{"  " + part, Style::Plain}}});
        }
    }
    lines.emplace_back();
    lines.push_back(Line{{{" Press any key to return.", Style::Note}}});
    return lines;
}

}  // namespace formulary::tui
