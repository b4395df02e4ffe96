#pragma once

#include <optional>

#include "tui/AdSlot.h"

namespace formulary::tui {

// The rows of the terminal, top to bottom: a top-anchored banner's slot, one row per bar,
// the top screen's title, the scrolling body, a bottom-anchored banner's slot, and the
// status line. Each region is [first, first + count).
struct Regions {
    int banner_first = 0;  // the slot, margin included
    int banner_rows = 0;
    int bars_first = 0;
    int bars = 0;
    int title_row = -1;  // -1: no title
    int body_first = 0;
    int body_rows = 0;
    int status_row = 0;
};

Regions plan_regions(int lines, const std::optional<BannerSlot>& banner, int bars, bool title);

// The body is drawn between a gutter column on the left, where the focus mark goes, and a
// column on the right for the scroll marks.
inline constexpr int gutter = 1;
inline int body_width(int columns) {
    return columns - 2 * gutter;
}

// Lines the body keeps when a banner shrinks to make room.
inline constexpr int min_body_lines = 8;

}  // namespace formulary::tui
