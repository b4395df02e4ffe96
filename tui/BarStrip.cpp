#include "tui/BarStrip.h"

#include <algorithm>

#include "tui/BodyLayout.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

constexpr int arrow_width = 2;  // an arrow and a space
constexpr int gap = 1;          // between two buttons

// How many buttons from `first` on fit in `width` columns, leaving room for the arrows
// that the result needs; at least one, clipped if it must be.
int fitting(const std::vector<int>& widths, int first, int width) {
    int count = static_cast<int>(widths.size());
    int room = width - (first > 0 ? arrow_width : 0);
    int used = 0;
    int shown = 0;
    for (int i = first; i < count; ++i) {
        int need = widths[static_cast<std::size_t>(i)] + (shown > 0 ? gap : 0);
        bool last = i + 1 == count;
        if (used + need > room - (last ? 0 : arrow_width)) {
            break;
        }
        used += need;
        ++shown;
    }
    return std::max(shown, 1);
}

}  // namespace

BarStrip layout_bar(const std::vector<BarButton>& buttons, int width, Charset charset,
                    const std::string& focused, int first, const std::string& marked) {
    BarStrip strip;
    int count = static_cast<int>(buttons.size());
    if (count == 0) {
        return strip;
    }
    std::vector<std::string> labels;
    std::vector<int> widths;
    const Glyphs& glyphs = glyphs_for(charset);
    for (const BarButton& button : buttons) {
        std::string_view lead = button.ref.id == marked ? glyphs.chosen : " ";
        labels.push_back(concat({lead, button_label(button.label, button.ref.id, charset), " "}));
        widths.push_back(typeset::display_width(labels.back()));
    }
    first = std::clamp(first, 0, count - 1);
    auto at = std::find_if(buttons.begin(), buttons.end(),
                           [&](const BarButton& button) { return button.ref.id == focused; });
    if (at != buttons.end()) {
        int index = static_cast<int>(at - buttons.begin());
        first = std::min(first, index);
        while (first < index && first + fitting(widths, first, width) <= index) {
            ++first;
        }
    }
    // Fill the row: scrolled too far right, the last buttons would leave space unused.
    while (first > 0 && first - 1 + fitting(widths, first - 1, width) >= count) {
        --first;
    }
    strip.first = first;
    int shown = fitting(widths, first, width);
    int column = 0;
    if (first > 0) {
        strip.line.spans.push_back({std::string(glyphs.more_left) + " ", Style::Rule});
        strip.hits.push_back({0, arrow_width, {}, -1});
        column = arrow_width;
    }
    bool more = first + shown < count;
    int room = width - column - (more ? arrow_width : 0);
    for (int i = first; i < first + shown; ++i) {
        if (i > first) {
            strip.line.spans.push_back({" ", Style::Plain});
            column += gap;
            room -= gap;
        }
        std::string label = clip(labels[static_cast<std::size_t>(i)], room);
        int w = typeset::display_width(label);
        strip.line.spans.push_back({label, Style::Button});
        strip.hits.push_back({column, column + w, buttons[static_cast<std::size_t>(i)].ref.id, 0});
        column += w;
        room -= w;
    }
    if (more) {
        int at_column = width - arrow_width;
        strip.line.spans.push_back({pad("", at_column - column), Style::Plain});
        strip.line.spans.push_back({concat({" ", glyphs.more_right}), Style::Rule});
        strip.hits.push_back({at_column, width, {}, +1});
    }
    return strip;
}

}  // namespace formulary::tui
