#include "tui/Help.h"

#include <utility>

#include "tui/Text.h"

namespace formulary::tui {

std::vector<Line> help_lines(const LogFile* log, int width, typeset::Charset charset) {
    bool unicode = charset == typeset::Charset::Unicode;
    const std::pair<std::string, std::string> keys[] = {
        {unicode ? "↑ ↓" : "Up Down", "move between buttons, formulas and rows, or scroll"},
        {unicode ? "← →" : "Left Right", "move along the top bar"},
        {"Tab, Shift-Tab", "next, previous button, formula or row"},
        {"Enter", "press the button (copy the formula or row)"},
        {"Esc, Backspace", "back to the screen before, as you left it"},
        {"h", "home"},
        {"PgUp PgDn Space", "scroll a page"},
        {"Home End", "go to the top, the bottom"},
        {"mouse", "click a button; the wheel scrolls"},
        {"/", "search titles, headings, formulas and rows"},
        {"f", "star the page as a favourite, or unstar it"},
        {"F", "your favourites"},
        {"r", "the pages you read lately"},
        {"c", "copy the formula's LaTeX, or the row as text"},
        {"C", "copy the row as LaTeX"},
        {"?", "this help"},
        {"Ctrl-Z", "suspend; fg in the shell resumes"},
        {"q, Ctrl-C", "quit"},
        {"Esc, x", "close a full-screen advert"},
    };
    const std::pair<std::string, std::string> search_keys[] = {
        {unicode ? "← →" : "Left Right", "move in the query"},
        {"Home End", "to its start, its end"},
        {"Backspace, Delete", "erase before, after the cursor"},
        {"Ctrl-U, Ctrl-W", "erase to the start, the word before"},
        {unicode ? "↑ ↓ PgUp PgDn" : "Up Down PgUp PgDn", "choose a result"},
        {"Enter", "go to it; Esc there comes back to the results"},
        {"Esc", "close the search"},
    };
    std::vector<Line> lines;
    constexpr int key_column = 18;
    auto list = [&](const auto& table) {
        for (const auto& [key, meaning] : table) {
            std::string lead = concat({" ", pad(key, key_column - 1)});
            std::vector<std::string> parts =
                typeset::break_drawn(meaning, std::max(8, width - key_column));
            lines.push_back(Line{{{lead, Style::Heading}, {parts.front(), Style::Plain}}});
            for (std::size_t k = 1; k < parts.size(); ++k) {
                lines.push_back(Line{{{pad("", key_column) + parts[k], Style::Plain}}});
            }
        }
    };
    lines.push_back(Line{{{" Keys (Esc or ? to go back)", Style::Title}}});
    lines.emplace_back();
    list(keys);
    lines.emplace_back();
    lines.push_back(Line{{{" In the search", Style::Title}}});
    list(search_keys);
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
        for (const std::string& part : typeset::break_drawn(sanitize(where, charset), width - 2)) {
            lines.push_back(Line{{{"  " + part, Style::Plain}}});
        }
    }
    return lines;
}

}  // namespace formulary::tui
