#pragma once

#include <string>
#include <vector>

#include "session/Session.h"
#include "tui/Frame.h"

namespace formulary::tui {

// The reader's own lists as screens of the terminal app: the favourites and the recent
// pages (the session keeps both), each page over its breadcrumb, one of them chosen.
class PageList {
public:
    enum class Kind { Favourites, Recent };
    PageList(Kind kind, std::vector<PageEntry> pages);

    Kind kind() const { return kind_; }
    // The list again, as the session now has it (a favourite taken away), the same page
    // chosen where it is still there.
    void refresh(std::vector<PageEntry> pages);
    void move(int delta);
    const PageEntry* chosen() const;
    // Chooses the page drawn on terminal row `row`; false if none is there.
    bool choose_row(int row);

    // The whole screen: the list's name, a line of news, the pages, and the keys.
    std::vector<Row> rows(int columns, int lines, Charset charset);

private:
    static constexpr int first_page_row = 2;
    int room(int lines) const;

    Kind kind_;
    std::vector<PageEntry> pages_;
    int chosen_ = 0;
    int first_ = 0;
    int lines_ = 24;  // as last drawn, for paging
};

}  // namespace formulary::tui
