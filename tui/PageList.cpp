#include "tui/PageList.h"

#include <algorithm>

#include "tui/Breadcrumb.h"
#include "tui/EntryList.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"

namespace formulary::tui {
PageList::PageList(Kind kind, std::vector<PageEntry> pages)
    : kind_(kind), pages_(std::move(pages)) {}

void PageList::refresh(std::vector<PageEntry> pages) {
    const std::string was = chosen() != nullptr ? chosen()->page_id : "";
    pages_ = std::move(pages);
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
        if (pages_[static_cast<std::size_t>(i)].page_id == was) {
            chosen_ = i;
        }
    }
    chosen_ = std::clamp(chosen_, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
}

void PageList::move(int delta) {
    chosen_ = std::clamp(chosen_ + delta, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
}

const PageEntry* PageList::chosen() const {
    return pages_.empty() ? nullptr : &pages_[static_cast<std::size_t>(chosen_)];
}

bool PageList::choose_row(int row) {
    int index = first_ + (row - first_page_row) / rows_a_entry;
    if (row < first_page_row || index >= static_cast<int>(pages_.size())) {
        return false;
    }
    chosen_ = index;
    return true;
}

int PageList::room(int lines) const {
    return std::max(1, (lines - first_page_row - 1) / rows_a_entry);
}

std::vector<Row> PageList::rows(int columns, int lines, Charset charset) {
    lines_ = lines;
    const bool favourites = kind_ == Kind::Favourites;
    std::vector<Line> text;
    text.push_back(Line{{{favourites ? " Favourites" : " Recent pages", Style::Title}}});
    std::string news;
    if (pages_.empty()) {
        news = favourites ? "None yet: f stars the page you are on" : "None yet";
    } else {
        news = std::to_string(pages_.size()) + (pages_.size() == 1 ? " page" : " pages");
    }
    text.push_back(Line{{{" " + news, Style::Note}}});
    first_ = first_in_view(first_, chosen_, room(lines));
    std::vector<ListEntry> shown;
    for (int i = first_; i < first_ + room(lines) && i < static_cast<int>(pages_.size()); ++i) {
        const PageEntry& page = pages_[static_cast<std::size_t>(i)];
        shown.push_back({inline_text(line_source(page.title), charset),
                         breadcrumb(page.breadcrumb, columns - 4, charset)});
    }
    ChosenLabel label = draw_entries(shown, chosen_ - first_, columns, text);
    std::vector<Row> rows = full_screen(text, columns, lines - 1);
    reverse_label(rows, label);
    bool unicode = charset == Charset::Unicode;
    std::string keys = favourites ? (unicode ? "Enter open · f remove · Esc back"
                                             : "Enter open, f remove, Esc back")
                                  : (unicode ? "Enter open · Esc back" : "Enter open, Esc back");
    rows.push_back(Row{fit_line(Line{{{" " + keys, Style::Status}}}, columns)});
    return rows;
}

}  // namespace formulary::tui
