#pragma once

#include <string>
#include <vector>

#include "session/ScreenModel.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// Where the reader is, as the title line shows it: the screens from the category down to
// the top screen ("Mathematics › Trigonometry › Law of cosines"), home alone at home. When
// it is wider than `width`, the screens nearest home give way first ("… › Trigonometry ›
// Law of cosines"), and the top screen's own title is cut last. Empty with no top screen.
std::string breadcrumb(const ScreenModel& screen, int width, Charset charset);
// The same for a path of titles from home (a search hit's, a kept page's).
std::string breadcrumb(const std::vector<std::string>& titles_from_home, int width,
                       Charset charset);

// The bar button that leads to the category the top screen lies in (its label is the
// category's title), for the bar to mark; empty when none does.
std::string category_button(const ScreenModel& screen, Charset charset);

}  // namespace formulary::tui
