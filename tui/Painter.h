#pragma once

#include <vector>

#include "tui/Frame.h"
#include "tui/Theme.h"

namespace formulary::tui {

// Draws composed rows on the terminal, each style in its own look. Needs a running
// TerminalMode.
class Painter {
public:
    explicit Painter(Theme theme);  // sets up the theme's colours where the terminal has them

    // Draws `rows` from the top of the screen and shows them; the screen library sends
    // only what changed since the last call.
    void paint(const std::vector<Row>& rows);

private:
    int attributes(Style style) const;
    bool colours_ = false;
    bool dim_rules_ = false;
};

}  // namespace formulary::tui
