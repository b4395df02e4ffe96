#include "tui/LineEdit.h"

#include <algorithm>
#include <vector>

#include "tui/Text.h"

namespace formulary::tui {
namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t LineEdit::previous(std::size_t at) const {
    while (at > 0) {
        --at;
        if (!is_continuation(text_[at])) {
            break;
        }
    }
    return at;
}

std::size_t LineEdit::next(std::size_t at) const {
    if (at < text_.size()) {
        ++at;
    }
    while (at < text_.size() && is_continuation(text_[at])) {
        ++at;
    }
    return at;
}

void LineEdit::set(std::string text) {
    text_ = std::move(text);
    cursor_ = text_.size();
    first_column_ = 0;
}

void LineEdit::insert(std::string_view utf8) {
    text_.insert(cursor_, utf8);
    cursor_ += utf8.size();
}

void LineEdit::erase_back() {
    std::size_t from = previous(cursor_);
    text_.erase(from, cursor_ - from);
    cursor_ = from;
}

void LineEdit::erase_forward() {
    text_.erase(cursor_, next(cursor_) - cursor_);
}

void LineEdit::erase_to_start() {
    text_.erase(0, cursor_);
    cursor_ = 0;
}

// As a shell does: the spaces before the cursor, then the word before them.
void LineEdit::erase_word() {
    std::size_t from = cursor_;
    while (from > 0 && text_[from - 1] == ' ') {
        --from;
    }
    while (from > 0 && text_[from - 1] != ' ') {
        --from;
    }
    text_.erase(from, cursor_ - from);
    cursor_ = from;
}

void LineEdit::left() {
    cursor_ = previous(cursor_);
}

void LineEdit::right() {
    cursor_ = next(cursor_);
}

LineEdit::View LineEdit::view(int width, Charset charset) {
    width = std::max(width, 1);
    // Each code point as drawn, with the column it starts at.
    struct Cell {
        std::string drawn;
        int column = 0;
    };
    std::vector<Cell> cells;
    int column = 0;
    int cursor_column = 0;
    for (std::size_t at = 0; at < text_.size();) {
        if (at == cursor_) {
            cursor_column = column;
        }
        std::size_t end = next(at);
        std::string drawn = sanitize(std::string_view(text_).substr(at, end - at), charset);
        cells.push_back({drawn, column});
        column += typeset::display_width(drawn);
        at = end;
    }
    if (cursor_ >= text_.size()) {
        cursor_column = column;
    }
    // The cursor's own cell stays in the box: at its right edge when typing on.
    first_column_ = std::clamp(first_column_, cursor_column - width + 1, cursor_column);
    first_column_ = std::max(0, std::min(first_column_, std::max(0, column + 1 - width)));
    View view;
    for (const Cell& cell : cells) {
        int w = typeset::display_width(cell.drawn);
        if (cell.column >= first_column_ && cell.column + w <= first_column_ + width) {
            view.text += cell.drawn;
        }
    }
    view.cursor_column = cursor_column - first_column_;
    return view;
}

}  // namespace formulary::tui
