#pragma once

#include <string>
#include <vector>

#include "session/ScreenModel.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// Something on the screen that focus can rest on: a button to press, a display formula or
// a row of a table or legend to copy. `item` is the button, or the item whose content
// holds the formula or the row at `block`.
struct Target {
    enum class Kind { Button, Formula, Row, Shortcut };
    Kind kind = Kind::Button;
    std::string item;  // a shortcut's own id (tui/BodyLayout.h, Shortcut)
    int block = -1;    // a formula's or row's block; -1 for a button; shortcut_block
    int first_line = 0;
    int line_count = 1;
    bool inside_top = false;  // the item is the top screen or lies inside it
    int row = -1;             // of a table (not its header) or a legend

    bool operator==(const Target&) const = default;
};

// The scrolling part of the screen: the model's body as lines of at most `width` columns,
// with the targets in the order they are drawn. A button whose label is the title of a
// text shown in the top screen (the card it shows) is marked as the chosen one.
struct BodyLayout {
    struct Place {
        std::string item;
        int block = 0;
        int first_line = 0;
    };
    std::vector<Line> lines;
    std::vector<Target> targets;
    std::vector<Place> blocks;  // where each content block begins
    std::vector<Place> titles;  // where each list's or text's title begins (block -1)
};

// A button of the front end's own, drawn after the body (at home: the reader's lists). Its
// target's block is `shortcut_block`, so that its key is no node's.
struct Shortcut {
    std::string id;
    std::string label;
};
inline constexpr int shortcut_block = -2;

// A line of the body told by what it draws rather than by its number, so that it can be
// found again in a layout of another width: `offset` lines into the content block (or the
// button) that begins last at or before it.
struct BodyAnchor {
    std::string item;
    int block = -1;  // -1: the button `item`
    int row = -1;    // a row of the table or legend at `block`
    int offset = 0;

    bool operator==(const BodyAnchor&) const = default;
};
BodyAnchor anchor_at(const BodyLayout& body, int line);
// The line the anchor names in `body`, kept within its block; 0 when nothing of it is there.
int line_at(const BodyLayout& body, const BodyAnchor& anchor);

BodyLayout layout_body(const ScreenModel& screen, int width, Charset charset,
                       const std::vector<Shortcut>& shortcuts = {});

// The top screen's title as a line of text; empty when there is none.
std::string screen_title(const ScreenModel& screen, Charset charset);

// A button's label ready to draw; one that draws as nothing shows the button's id, so that
// it can be told apart and pressed.
std::string button_label(const std::string& label, const std::string& id, Charset charset);

}  // namespace formulary::tui
