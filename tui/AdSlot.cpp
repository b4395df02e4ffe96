#include "tui/AdSlot.h"

#include <algorithm>

#include "tui/Glyphs.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

int cells(int points, int per_cell) {
    return std::max(0, (points + per_cell - 1) / per_cell);
}

std::string repeat(std::string_view unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

// A box of `width` x `height` cells holding `text` centred, one entry a row from the
// second row on.
std::vector<std::string> box(int width, int height, const std::vector<std::string>& text,
                             const Glyphs& glyphs) {
    int inner = std::max(0, width - 2);
    std::vector<std::string> rows;
    rows.push_back(std::string(glyphs.box_tl) + repeat(glyphs.box_h, inner) +
                   std::string(glyphs.box_tr));
    for (int r = 0; r < height - 2; ++r) {
        std::size_t at = static_cast<std::size_t>(r);
        std::string line = at < text.size() ? clip(text[at], inner) : "";
        int left = (inner - typeset::display_width(line)) / 2;
        rows.push_back(std::string(glyphs.box_v) + pad(pad("", left) + line, inner) +
                       std::string(glyphs.box_v));
    }
    rows.push_back(std::string(glyphs.box_bl) + repeat(glyphs.box_h, inner) +
                   std::string(glyphs.box_br));
    return rows;
}

}  // namespace

BannerSlot banner_slot(const AdBanner& banner, int columns, int lines, int min_body,
                       Charset charset) {
    BannerSlot slot;
    slot.at_top = banner.anchor == AdPosition::Top || banner.anchor == AdPosition::TopCenter;
    // A box needs its two borders and a line of text between them.
    int height = std::max(3, cells(banner.height, points_per_row));
    int margin = cells(banner.margin, points_per_row);
    int budget = std::max(3, lines - min_body);
    if (margin + height > budget) {
        margin = std::max(0, budget - height);
        height = std::max(3, budget - margin);
    }
    int width = std::min(std::max(cells(banner.width, points_per_column), 4), columns);
    bool centred =
        banner.anchor == AdPosition::TopCenter || banner.anchor == AdPosition::BottomCenter;
    int side_margin = cells(banner.margin, points_per_column);
    slot.column = centred ? (columns - width) / 2 : std::min(side_margin, columns - width);
    slot.margin = margin;
    slot.slot_rows = margin + height;
    // Labelled as what it is; the names a network knows it by mean nothing to the reader.
    std::vector<std::string> text = {"Advertisement", "Test advert"};
    if (height == 3) {
        text = {"Advertisement"};
    }
    slot.rows = box(width, height, text, glyphs_for(charset));
    return slot;
}

std::vector<std::string> interstitial_rows(int columns, int lines, Charset charset) {
    const Glyphs& glyphs = glyphs_for(charset);
    std::vector<std::string> text(static_cast<std::size_t>(std::max(0, (lines - 2) / 2 - 2)), "");
    text.push_back("Advertisement");
    text.push_back("");
    text.push_back("Test advert");
    text.push_back("");
    text.push_back("Press Esc or x to close");
    std::vector<std::string> rows = box(columns, std::max(lines, 3), text, glyphs);
    // The close mark replaces the end of the top border.
    if (columns >= close_mark_width + 2) {
        rows.front() = std::string(glyphs.box_tl) +
                       repeat(glyphs.box_h, columns - 1 - close_mark_width) + "[x]";
    }
    return rows;
}

}  // namespace formulary::tui
