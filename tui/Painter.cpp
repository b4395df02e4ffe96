#include "tui/Painter.h"

#include <curses.h>

#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

// Colour pairs, numbered from 1.
enum Pair : short { TitlePair = 1, HeadingPair, FormulaPair, BannerPair, AdvertPair, RulePair };

}  // namespace

Painter::Painter(Theme theme) {
    if (theme == Theme::Mono || !has_colors() || start_color() != OK) {
        return;
    }
    use_default_colors();
    // -1 is the terminal's own colour. Magenta reads on light and dark backgrounds alike;
    // with Auto, everything else keeps the terminal's foreground.
    struct Palette {
        short title, heading, formula, rule;
    };
    const Palette palette =
        theme == Theme::Dark    ? Palette{COLOR_CYAN, COLOR_YELLOW, COLOR_GREEN, COLOR_BLUE}
        : theme == Theme::Light ? Palette{COLOR_BLUE, COLOR_MAGENTA, COLOR_GREEN, COLOR_CYAN}
                                : Palette{-1, COLOR_MAGENTA, -1, -1};
    init_pair(TitlePair, palette.title, -1);
    init_pair(HeadingPair, palette.heading, -1);
    init_pair(FormulaPair, palette.formula, -1);
    init_pair(BannerPair, COLOR_BLACK, COLOR_YELLOW);
    init_pair(AdvertPair, COLOR_WHITE, COLOR_BLUE);
    init_pair(RulePair, palette.rule, -1);
    colours_ = true;
    dim_rules_ = palette.rule == -1;
}

int Painter::attributes(Style style) const {
    auto colour = [&](short pair) { return colours_ ? static_cast<int>(COLOR_PAIR(pair)) : 0; };
    switch (style) {
        case Style::Plain:
        case Style::Button:
            return A_NORMAL;
        case Style::Title:
            return A_BOLD | colour(TitlePair);
        case Style::Heading:
            return A_BOLD | colour(HeadingPair);
        case Style::Note:
            return A_DIM;
        case Style::Formula:
            return colour(FormulaPair);
        case Style::TableHeader:
            return A_BOLD;
        case Style::Rule:
            return colours_ && !dim_rules_ ? colour(RulePair) : A_DIM;
        case Style::Banner:
            return colours_ ? colour(BannerPair) : A_REVERSE;
        case Style::Advert:
            return A_BOLD | (colours_ ? colour(AdvertPair) : A_REVERSE);
        case Style::Status:
            return A_REVERSE;
    }
    return A_NORMAL;
}

// The emphasis covers columns [begin, end) exactly, so a span is drawn in up to three
// pieces: before it, under it and after it.
void Painter::paint(const std::vector<Row>& rows) {
    erase();
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const Row& row = rows[static_cast<std::size_t>(y)];
        const int emphasis = row.emphasis == Row::Emphasis::Reverse ? A_REVERSE
                             : row.emphasis == Row::Emphasis::Bold  ? A_BOLD
                                                                    : 0;
        int x = 0;
        for (const Span& span : row.line.spans) {
            const int attr = attributes(span.style);
            std::string_view rest = span.text;
            int at = x;
            for (int edge : {row.begin, row.end}) {
                if (edge > at && !rest.empty()) {
                    std::string piece = clip(rest, edge - at);
                    attrset(attr | (at >= row.begin && at < row.end ? emphasis : 0));
                    mvaddstr(y, at, piece.c_str());
                    at += typeset::display_width(piece);
                    rest.remove_prefix(piece.size());
                }
            }
            if (!rest.empty()) {
                attrset(attr | (at >= row.begin && at < row.end ? emphasis : 0));
                mvaddstr(y, at, std::string(rest).c_str());
            }
            x += typeset::display_width(span.text);
        }
    }
    attrset(A_NORMAL);
    refresh();
}

}  // namespace formulary::tui
