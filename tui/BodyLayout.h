#pragma once

#include <string>
#include <vector>

#include "tui/SceneView.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// Something on the screen that focus can rest on: a button to press, or a display formula
// to copy. `node` is the button, or the node whose content holds the formula at `block`.
struct Target {
    enum class Kind { Button, Formula };
    Kind kind = Kind::Button;
    const Node* node = nullptr;
    int block = -1;
    int first_line = 0;
    int line_count = 1;

    bool operator==(const Target&) const = default;
};

// The scrolling part of the screen: what is drawn from the top screen on, as lines of at
// most `width` columns, with the targets in the order they are drawn.
struct BodyLayout {
    struct Place {
        const Node* node = nullptr;
        int block = 0;
        int first_line = 0;
    };
    std::vector<Line> lines;
    std::vector<Target> targets;
    std::vector<Place> blocks;  // where each content block begins
};

BodyLayout layout_body(const SceneView& view, int width, Charset charset);

// The top screen's title as a line of text; empty when there is none.
std::string screen_title(const SceneView& view, Charset charset);

// A button's label ready to draw; a button with none shows its id, so that it can be told
// apart and pressed.
std::string button_label(const Node& button, Charset charset);

}  // namespace formulary::tui
