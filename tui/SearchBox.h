#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/Frame.h"
#include "tui/Search.h"

namespace formulary::tui {

// The search screen: a query typed in, its hits listed as it changes, one of them chosen.
class SearchBox {
public:
    explicit SearchBox(const Engine& engine);

    void type(std::string_view utf8);
    void erase();  // the last character typed
    void move(int delta);
    void say(std::string message) { message_ = std::move(message); }

    const SearchHit* chosen() const;
    // Chooses the hit drawn on terminal row `row`; false if none is there.
    bool choose_row(int row);

    // The whole screen: the query, a line of news, the hits (the chosen one reversed)
    // scrolled to keep it in view, and the keys.
    std::vector<Row> rows(int columns, int lines, Charset charset);

private:
    static constexpr int first_hit_row = 2;
    void refresh();

    SearchIndex index_;
    std::string query_;
    std::vector<SearchHit> hits_;
    int chosen_ = 0;
    int first_ = 0;  // the first hit shown
    std::string message_;
};

}  // namespace formulary::tui
