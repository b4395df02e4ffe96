#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/BarStrip.h"
#include "tui/BodyLayout.h"
#include "tui/Focus.h"
#include "tui/ScreenRegions.h"

namespace formulary::tui {

// One terminal row as drawn: its text, and the columns [begin, end) of the focused item,
// shown reversed (a button) or bold (a formula).
struct Row {
    enum class Emphasis { None, Reverse, Bold };
    Line line;
    int begin = 0;
    int end = 0;
    Emphasis emphasis = Emphasis::None;
};

// Where everything goes on a terminal of `columns` x `lines`, with the banner when one is
// to be drawn.
struct ScreenPlan {
    std::optional<BannerSlot> banner;
    Regions regions;
};
ScreenPlan plan_screen(int columns, int lines, const std::optional<AdBanner>& banner, int bars,
                       bool title, Charset charset);

struct FrameInput {
    int columns = 80;
    int lines = 24;
    Charset charset = Charset::Unicode;
    const ScreenModel* screen = nullptr;
    const BodyLayout* body = nullptr;
    const Focus* focus = nullptr;
    std::vector<int> bar_first;      // each bar's first button shown, as last drawn
    std::optional<AdBanner> banner;  // none when adverts are not drawn
    std::string status;
    bool favourite = false;  // the top screen is one of the reader's favourites
};

// The whole screen, every row exactly `columns` wide; `bars` as drawn, for clicks and to
// keep each bar's scroll position.
struct Frame {
    ScreenPlan plan;
    std::vector<BarStrip> bars;
    std::vector<Row> rows;
};
Frame compose_frame(const FrameInput& input);

// The lines of a table's header and its rule, drawn at the top of the view while the
// table's rows scroll beneath it: from line `first`, `lines` of them; none when the line at
// `scroll` is not a row of a table whose header has scrolled away.
struct StickyHeader {
    int first = 0;
    int lines = 0;
};
StickyHeader sticky_header(const BodyLayout& body, int scroll);

// Lines shown over the whole screen (help, search, the full-screen advert), one a row,
// clipped and padded to the terminal.
std::vector<Row> full_screen(const std::vector<Line>& lines, int columns, int rows);

// A line cut to `width` columns and padded to it.
Line fit_line(const Line& line, int width);

}  // namespace formulary::tui
