#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formulary::tui {

// What a run of text is, for the painter to choose its look; the layout never decides
// colours or attributes itself.
enum class Style : std::uint8_t {
    Plain,
    Title,        // the top screen's title
    Heading,      // a heading block, a list's or a text's title
    Note,         // a note block: dimmed
    Formula,      // display formulas and a legend's symbols
    Button,       // a button's label
    TableHeader,  // the first row of a table
    Rule,         // table rules and separators
    Banner,       // the banner advert
    Advert,       // the full-screen advert
    Status,       // the status line
};

// A run of UTF-8 text in one style.
struct Span {
    std::string text;
    Style style = Style::Plain;
};

// One terminal row of laid-out text. `target` is the index of the focusable item the row
// belongs to, or -1; `row` the row of a table or legend it draws (a table's header is row
// 0), or -1.
struct Line {
    std::vector<Span> spans;
    int target = -1;
    int row = -1;
};

// Terminal columns a line takes.
int line_width(const Line& line);

// The text of a line without its styles, for tests and searching the screen.
std::string plain_text(const Line& line);

}  // namespace formulary::tui
