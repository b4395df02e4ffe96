#include "tui/Styled.h"

#include "typeset/Formula.h"

namespace formulary::tui {

int line_width(const Line& line) {
    int width = 0;
    for (const Span& span : line.spans) {
        width += typeset::display_width(span.text);
    }
    return width;
}

std::string plain_text(const Line& line) {
    std::string text;
    for (const Span& span : line.spans) {
        text += span.text;
    }
    return text;
}

}  // namespace formulary::tui
