#pragma once

#include <string>
#include <vector>

#include "session/ScreenModel.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// A bar drawn as one row of buttons that scrolls sideways by whole buttons: `first` is
// the first button shown. An arrow at an edge marks buttons beyond it.
struct BarStrip {
    struct Hit {
        int begin = 0;  // columns [begin, end) of the row
        int end = 0;
        std::string button;  // its id; empty for the arrows
        int scroll = 0;      // what a click on an arrow does to `first`
    };
    Line line;
    std::vector<Hit> hits;
    int first = 0;
};

// Lays out `buttons` in `width` columns from button `first` on, moved just enough that
// `focused` (when it is one of them) is shown whole. The `marked` button (the current
// category's) is drawn with the chosen mark before its label.
BarStrip layout_bar(const std::vector<BarButton>& buttons, int width, Charset charset,
                    const std::string& focused, int first, const std::string& marked = {});

}  // namespace formulary::tui
