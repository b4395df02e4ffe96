#include "tui/SearchBox.h"

#include <algorithm>

#include "tui/Text.h"

namespace formulary::tui {
namespace {

// Hits are asked for a page at a time: a keystroke costs what a screenful does, and moving
// down the list asks for the next page.
constexpr std::size_t hits_a_page = 100;

}  // namespace

std::string describe(const SearchHit& hit, Charset charset) {
    std::string title =
        inline_text(line_source(hit.title.empty() ? hit.page_id : hit.title), charset);
    if (hit.field == SearchHit::Field::Title) {
        return title;
    }
    std::string_view excerpt = line_source(hit.excerpt);
    std::string context = hit.field != SearchHit::Field::Formula ? inline_text(excerpt, charset)
                          : can_typeset(excerpt) ? typeset::inline_formula(excerpt, charset)
                                                 : sanitize(excerpt, charset);
    return title + ": " + context;
}

void SearchBox::type(std::string_view utf8) {
    query_ += utf8;
    refresh();
}

void SearchBox::erase() {
    // Back to the start of the last code point: past its continuation bytes.
    while (!query_.empty()) {
        unsigned char last = static_cast<unsigned char>(query_.back());
        query_.pop_back();
        if ((last & 0xC0) != 0x80) {
            break;
        }
    }
    refresh();
}

void SearchBox::move(int delta) {
    if (results_.hits.empty()) {
        return;
    }
    const int wanted = chosen_ + delta;
    while (wanted >= static_cast<int>(results_.hits.size()) &&
           results_.hits.size() < results_.total) {
        results_ = session_.search(query_, results_.hits.size() + hits_a_page);
    }
    chosen_ = std::clamp(wanted, 0, static_cast<int>(results_.hits.size()) - 1);
}

const SearchHit* SearchBox::chosen() const {
    return results_.hits.empty() ? nullptr : &results_.hits[static_cast<std::size_t>(chosen_)];
}

bool SearchBox::choose_row(int row) {
    int index = first_ + row - first_hit_row;
    if (row < first_hit_row || index < 0 || index >= static_cast<int>(results_.hits.size())) {
        return false;
    }
    chosen_ = index;
    return true;
}

void SearchBox::refresh() {
    results_ = session_.search(query_, hits_a_page);
    chosen_ = 0;
    first_ = 0;
    message_.clear();
}

std::vector<Row> SearchBox::rows(int columns, int lines, Charset charset) {
    std::vector<Line> text;
    text.push_back(
        Line{{{" Search: ", Style::Title}, {sanitize(query_, charset) + "_", Style::Plain}}});
    std::string news = message_;
    if (news.empty() && !query_.empty()) {
        news = results_.hits.empty() ? "No matches" : std::to_string(results_.total) + " found";
    }
    text.push_back(Line{{{" " + news, Style::Note}}});
    int room = std::max(1, lines - first_hit_row - 1);
    first_ = std::clamp(first_, std::max(0, chosen_ - room + 1), chosen_);
    for (int k = 0; k < room; ++k) {
        int index = first_ + k;
        if (index >= static_cast<int>(results_.hits.size())) {
            break;
        }
        text.push_back(Line{
            {{concat({"  ", describe(results_.hits[static_cast<std::size_t>(index)], charset)}),
              Style::Plain}}});
    }
    std::vector<Row> rows = full_screen(text, columns, lines - 1);
    std::size_t at = static_cast<std::size_t>(first_hit_row + chosen_ - first_);
    if (chosen() != nullptr && at < rows.size()) {
        Row& row = rows[at];
        row.begin = 1;
        row.end = columns;
        row.emphasis = Row::Emphasis::Reverse;
    }
    bool unicode = charset == Charset::Unicode;
    std::string keys =
        unicode ? "Enter go · ↑↓ choose · Esc back" : "Enter go, Up/Down choose, Esc back";
    rows.push_back(Row{fit_line(Line{{{" " + keys, Style::Status}}}, columns)});
    return rows;
}

}  // namespace formulary::tui
