#include "tui/ScreenRegions.h"

#include <algorithm>

namespace formulary::tui {

Regions plan_regions(int lines, const std::optional<BannerSlot>& banner, int bars, bool title) {
    Regions r;
    int row = 0;
    int bottom = std::max(0, lines - 1);  // the status line's row
    r.status_row = bottom;
    if (banner && banner->at_top) {
        r.banner_rows = std::min(banner->slot_rows, bottom);
        row += r.banner_rows;
    } else if (banner) {
        r.banner_rows = std::min(banner->slot_rows, bottom);
        bottom -= r.banner_rows;
        r.banner_first = bottom;
    }
    r.bars_first = row;
    r.bars = std::clamp(bars, 0, bottom - row);
    row += r.bars;
    if (title && row < bottom) {
        r.title_row = row++;
    }
    r.body_first = row;
    r.body_rows = std::max(0, bottom - row);
    return r;
}

}  // namespace formulary::tui
