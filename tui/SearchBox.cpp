#include "tui/SearchBox.h"

#include <algorithm>

#include "tui/Text.h"

namespace formulary::tui {
namespace {

constexpr std::size_t max_hits = 500;

}  // namespace

SearchBox::SearchBox(const Engine& engine) : index_(engine) {}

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
    if (!hits_.empty()) {
        chosen_ = std::clamp(chosen_ + delta, 0, static_cast<int>(hits_.size()) - 1);
    }
}

const SearchHit* SearchBox::chosen() const {
    return hits_.empty() ? nullptr : &hits_[static_cast<std::size_t>(chosen_)];
}

bool SearchBox::choose_row(int row) {
    int index = first_ + row - first_hit_row;
    if (row < first_hit_row || index < 0 || index >= static_cast<int>(hits_.size())) {
        return false;
    }
    chosen_ = index;
    return true;
}

void SearchBox::refresh() {
    hits_ = index_.find(query_, max_hits);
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
        news = hits_.empty() ? "No matches" : std::to_string(hits_.size()) + " found";
    }
    text.push_back(Line{{{" " + news, Style::Note}}});
    int room = std::max(1, lines - first_hit_row - 1);
    first_ = std::clamp(first_, std::max(0, chosen_ - room + 1), chosen_);
    for (int k = 0; k < room; ++k) {
        int index = first_ + k;
        if (index >= static_cast<int>(hits_.size())) {
            break;
        }
        text.push_back(
            Line{{{concat({"  ", describe(hits_[static_cast<std::size_t>(index)], charset)}),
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
