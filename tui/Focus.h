#pragma once

#include <string>
#include <vector>

#include "tui/BodyLayout.h"

namespace formulary::tui {

// Where focus rests, told by item id rather than by position so that it outlives a layout:
// a button (in the body or a bar), or the formula or table row at `block` of `item`'s
// content.
struct FocusKey {
    std::string item;
    int block = -1;
    int row = -1;  // of the table or legend at `block`

    bool operator==(const FocusKey&) const = default;
};

FocusKey key_of(const Target& target);

// The screen as focus moves over it: the body's layout, every bar button in bar order,
// and how many body lines are in view.
struct FocusView {
    const BodyLayout& body;
    const std::vector<std::string>& bar;
    int viewport = 1;
};

// Focus and the body's scroll position, moved by the reader's keys. Focus goes from target
// to target only when the next one is in view (or just below or above it); otherwise the
// keys scroll, so that long content is read line by line. Focus never rests on a target
// scrolled out of view while another is in view.
class Focus {
public:
    FocusKey key;
    int scroll = 0;

    // The focused body target's index, or -1 (in a bar, or nothing).
    int body_index(const FocusView& view) const;
    bool in_bar(const FocusView& view) const;
    // Focus is on something the reader can see: a bar button, or a target in view.
    bool seen(const FocusView& view) const;

    void down(const FocusView& view);
    void up(const FocusView& view);
    // Along a bar; nothing in the body.
    void sideways(const FocusView& view, int direction);
    // Tab and Shift-Tab: every target in turn, the bars first, wrapping round.
    void next(const FocusView& view, int direction);
    void scroll_by(const FocusView& view, int lines);
    // To the top or the bottom, focus on the first or the last target then in view.
    void to_edge(const FocusView& view, int direction);
    void focus(const FocusView& view, int body_target);
    // Scrolls just enough to show the focused body target.
    void reveal(const FocusView& view);

    // After a press or a new layout: the same target if it is still there, else the first
    // button of the top screen in view, else the first target in view. A new top screen
    // is read from its start.
    void settle(const FocusView& view, bool top_changed);
    // After the view changed size: the scroll position kept (within bounds), and focus on
    // a body target scrolled out of view moved to the first one in it.
    void keep_view(const FocusView& view);

private:
    int max_scroll(const FocusView& view) const;
    bool in_view(const FocusView& view, const Target& target) const;
    int first_in_view(const FocusView& view) const;
    int last_in_view(const FocusView& view) const;
};

}  // namespace formulary::tui
