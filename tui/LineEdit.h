#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// One line of text the reader types (the search query), with a cursor between code points
// and the keys of a shell's line editor: Left and Right, Home and End, Backspace and
// Delete, Ctrl-U (all before the cursor) and Ctrl-W (the word before it).
class LineEdit {
public:
    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }  // a byte offset at a code point's start

    void set(std::string text);
    void insert(std::string_view utf8);
    void erase_back();
    void erase_forward();
    void erase_to_start();
    void erase_word();
    void left();
    void right();
    void home() { cursor_ = 0; }
    void end() { cursor_ = text_.size(); }

    // What a box `width` columns wide shows: the part of the text around the cursor,
    // scrolled sideways as little as keeps the cursor in the box, and the cursor's column.
    struct View {
        std::string text;
        int cursor_column = 0;
    };
    View view(int width, Charset charset);

private:
    std::size_t previous(std::size_t at) const;
    std::size_t next(std::size_t at) const;

    std::string text_;
    std::size_t cursor_ = 0;
    int first_column_ = 0;  // of the text, at the box's left edge
};

}  // namespace formulary::tui
