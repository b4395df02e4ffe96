#pragma once

#include <string>
#include <vector>

#include "tui/Frame.h"
#include "tui/Styled.h"

namespace formulary::tui {

// A list the reader chooses from (search hits, favourites, recent pages): each entry a
// label over the place it lies in, dimmed; the chosen entry's label is drawn reversed.
struct ListEntry {
    std::string label;  // drawn, one line
    std::string where;  // drawn, one line
};

inline constexpr int rows_a_entry = 2;

// Where the chosen entry's label is drawn, for the frame to reverse it.
struct ChosenLabel {
    int line = -1;  // of the lines appended; -1 when the chosen entry is not among them
    int begin = 0;  // columns [begin, end)
    int end = 0;
};

// Appends `entries` (the ones in view) to `lines`, `width` columns wide; `chosen` indexes
// `entries`, or is -1.
ChosenLabel draw_entries(const std::vector<ListEntry>& entries, int chosen, int width,
                         std::vector<Line>& lines);

// Draws the chosen label reversed, `rows` being the lines drawn as terminal rows.
void reverse_label(std::vector<Row>& rows, const ChosenLabel& label);

// The first entry to show of a list scrolled last from `first`, so that `chosen` is in a
// view of `room` entries.
int first_in_view(int first, int chosen, int room);

}  // namespace formulary::tui
