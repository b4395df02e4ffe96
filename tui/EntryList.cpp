#include "tui/EntryList.h"

#include <algorithm>

#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

constexpr int indent = 2;

}  // namespace

ChosenLabel draw_entries(const std::vector<ListEntry>& entries, int chosen, int width,
                         std::vector<Line>& lines) {
    ChosenLabel drawn;
    const int room = std::max(1, width - indent);
    for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
        const ListEntry& entry = entries[static_cast<std::size_t>(k)];
        std::string label = clip(entry.label, room);
        if (k == chosen) {
            drawn = {static_cast<int>(lines.size()), indent,
                     indent + typeset::display_width(label)};
        }
        lines.push_back(Line{{{pad("", indent), Style::Plain}, {std::move(label), Style::Plain}}});
        lines.push_back(Line{
            {{pad("", indent + 2), Style::Plain}, {clip(entry.where, room - 2), Style::Note}}});
    }
    return drawn;
}

void reverse_label(std::vector<Row>& rows, const ChosenLabel& label) {
    if (label.line >= 0 && label.line < static_cast<int>(rows.size())) {
        Row& row = rows[static_cast<std::size_t>(label.line)];
        row.begin = label.begin;
        row.end = label.end;
        row.emphasis = Row::Emphasis::Reverse;
    }
}

int first_in_view(int first, int chosen, int room) {
    return std::clamp(first, std::max(0, chosen - room + 1), std::max(0, chosen));
}

}  // namespace formulary::tui
