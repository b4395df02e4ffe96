#include "tui/Breadcrumb.h"

#include <vector>

#include "tui/BodyLayout.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"

namespace formulary::tui {
namespace {

std::string joined(const std::vector<std::string>& titles, std::size_t first, bool cut,
                   const Glyphs& glyphs) {
    std::string out = cut ? std::string(glyphs.ellipsis) : "";
    for (std::size_t i = first; i < titles.size(); ++i) {
        if (cut || i > first) {
            out += glyphs.crumb;
        }
        out += titles[i];
    }
    return out;
}

}  // namespace

std::string breadcrumb(const ScreenModel& screen, int width, Charset charset) {
    if (screen.path.empty()) {
        return screen_title(screen, charset);
    }
    std::vector<std::string> titles;
    for (const Crumb& crumb : screen.path) {
        titles.push_back(crumb.title);
    }
    return breadcrumb(titles, width, charset);
}

std::string breadcrumb(const std::vector<std::string>& titles_from_home, int width,
                       Charset charset) {
    std::vector<std::string> titles;
    // Home leads every path, so it is named only where the reader stands on it.
    std::size_t from = titles_from_home.size() > 1 ? 1 : 0;
    for (std::size_t i = from; i < titles_from_home.size(); ++i) {
        titles.push_back(inline_text(line_source(titles_from_home[i]), charset));
    }
    if (titles.empty()) {
        return {};
    }
    const Glyphs& glyphs = glyphs_for(charset);
    for (std::size_t first = 0; first < titles.size(); ++first) {
        std::string line = joined(titles, first, first > 0, glyphs);
        if (typeset::display_width(line) <= width) {
            return line;
        }
    }
    const std::string& last = titles.back();
    if (typeset::display_width(last) <= width) {
        return last;
    }
    int room = width - typeset::display_width(glyphs.ellipsis);
    return room > 0 ? concat({clip(last, room), glyphs.ellipsis}) : clip(last, width);
}

std::string category_button(const ScreenModel& screen, Charset charset) {
    if (screen.category.empty() || screen.path.size() < 2) {
        return {};
    }
    const std::string category = inline_text(line_source(screen.path[1].title), charset);
    for (const ScreenBar& bar : screen.bars) {
        for (const BarButton& button : bar.buttons) {
            if (button_label(button.label, button.ref.id, charset) == category) {
                return button.ref.id;
            }
        }
    }
    return {};
}

}  // namespace formulary::tui
