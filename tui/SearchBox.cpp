#include "tui/SearchBox.h"

#include <algorithm>

#include "tui/Breadcrumb.h"
#include "tui/EntryList.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"

namespace formulary::tui {
namespace {

// Hits are asked for a page at a time: a keystroke costs what a screenful does, and moving
// down the list asks for the next page.
constexpr std::size_t hits_a_page = 100;
constexpr std::string_view prompt = " Search: ";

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
    query_.insert(utf8);
    changed();
}

void SearchBox::erase() {
    query_.erase_back();
    changed();
}

void SearchBox::changed() {
    results_ = session_.search(query_.text(), hits_a_page);
    chosen_ = 0;
    first_ = 0;
    message_.clear();
}

void SearchBox::reopen(std::string query, int chosen) {
    query_.set(std::move(query));
    changed();
    move(chosen);
}

void SearchBox::move(int delta) {
    if (results_.hits.empty()) {
        return;
    }
    const int wanted = chosen_ + delta;
    while (wanted >= static_cast<int>(results_.hits.size()) &&
           results_.hits.size() < results_.total) {
        results_ = session_.search(query_.text(), results_.hits.size() + hits_a_page);
    }
    chosen_ = std::clamp(wanted, 0, static_cast<int>(results_.hits.size()) - 1);
}

const SearchHit* SearchBox::chosen() const {
    return results_.hits.empty() ? nullptr : &results_.hits[static_cast<std::size_t>(chosen_)];
}

bool SearchBox::choose_row(int row) {
    int index = first_ + (row - first_hit_row) / rows_a_entry;
    if (row < first_hit_row || index < 0 || index >= static_cast<int>(results_.hits.size())) {
        return false;
    }
    chosen_ = index;
    return true;
}

int SearchBox::hits_shown(int lines) {
    return std::max(1, (lines - first_hit_row - 1) / rows_a_entry);
}

std::vector<Row> SearchBox::rows(int columns, int lines, Charset charset) {
    const int prompt_width = static_cast<int>(prompt.size());
    LineEdit::View typed = query_.view(columns - prompt_width - 1, charset);
    std::vector<Line> text;
    text.push_back(Line{{{std::string(prompt), Style::Title}, {typed.text, Style::Plain}}});
    std::string news = message_;
    if (news.empty() && !query_.text().empty()) {
        news = results_.hits.empty() ? "No matches" : std::to_string(results_.total) + " found";
    }
    text.push_back(Line{{{" " + news, Style::Note}}});
    const int room = hits_shown(lines);
    first_ = first_in_view(first_, chosen_, room);
    std::vector<ListEntry> shown;
    for (int index = first_;
         index < first_ + room && index < static_cast<int>(results_.hits.size()); ++index) {
        const SearchHit& hit = results_.hits[static_cast<std::size_t>(index)];
        shown.push_back({describe(hit, charset), breadcrumb(hit.breadcrumb, columns - 4, charset)});
    }
    ChosenLabel label = draw_entries(shown, chosen_ - first_, columns, text);
    std::vector<Row> rows = full_screen(text, columns, lines - 1);
    rows[0].begin = prompt_width + typed.cursor_column;
    rows[0].end = rows[0].begin + 1;
    rows[0].emphasis = Row::Emphasis::Reverse;
    reverse_label(rows, label);
    bool unicode = charset == Charset::Unicode;
    std::string keys =
        unicode ? "Enter go · ↑↓ choose · Esc back" : "Enter go, Up/Down choose, Esc back";
    rows.push_back(Row{fit_line(Line{{{" " + keys, Style::Status}}}, columns)});
    return rows;
}

}  // namespace formulary::tui
