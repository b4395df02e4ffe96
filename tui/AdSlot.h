#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adplugin/PlatformAdPlugin.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// The plug-in sizes adverts in device points; the terminal draws them in cells, taken as
// 8 points wide and 16 tall (a 320x50 banner is 40 columns by 4 rows). Sizes and margins
// round up, so a margin of any size shows.
inline constexpr int points_per_column = 8;
inline constexpr int points_per_row = 16;

// The banner's place: rows of their own at the top or the bottom of the terminal, which
// nothing else draws on. `rows` holds the box drawn at `column` on the rows of the slot
// after its margin.
struct BannerSlot {
    bool at_top = true;
    int slot_rows = 0;  // rows reserved: the box and its margin
    int margin = 0;     // rows between the terminal's edge and the box
    int column = 0;
    std::vector<std::string> rows;
};

// The banner's slot on a terminal of `columns` x `lines`: the box shrinks to fit the
// width, and on a short terminal loses its margin, then height, so that the screen keeps
// at least `min_body` lines of its own when it can.
BannerSlot banner_slot(const AdBanner& banner, int columns, int lines, int min_body,
                       Charset charset);

// The full-screen advert: every row of the terminal, labelled "Advertisement", and how to
// close it. The close mark "[x]" stands at the right end of the first row.
std::vector<std::string> interstitial_rows(int columns, int lines, Charset charset);
inline constexpr int close_mark_width = 3;

}  // namespace formulary::tui
