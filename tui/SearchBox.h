#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/Session.h"
#include "tui/Frame.h"
#include "tui/LineEdit.h"

namespace formulary::tui {

// A hit as the results list shows it: the page's title, and what matched when not it.
std::string describe(const SearchHit& hit, Charset charset);

// The search screen: a query typed in (tui/LineEdit.h), the session's hits listed as it
// changes, one of them chosen.
class SearchBox {
public:
    explicit SearchBox(Session& session) : session_(session) { session_.prepare_search(); }

    // The query being typed; `changed()` after editing it by hand.
    LineEdit& query() { return query_; }
    const std::string& text() const { return query_.text(); }
    void type(std::string_view utf8);
    void erase();  // the character before the cursor
    // The hits for the query as it now stands.
    void changed();
    void move(int delta);
    void say(std::string message) { message_ = std::move(message); }

    // The query and the hit chosen as they were, when the reader comes back to the results.
    void reopen(std::string query, int chosen);
    int chosen_index() const { return chosen_; }

    const SearchHit* chosen() const;
    // Chooses the hit drawn on terminal row `row`; false if none is there.
    bool choose_row(int row);
    // Hits a page holds at `lines` rows.
    static int hits_shown(int lines);

    // The whole screen: the query with its cursor, a line of news, the hits (the chosen
    // one's label reversed), each over its breadcrumb, scrolled to keep the chosen in
    // view, and the keys.
    std::vector<Row> rows(int columns, int lines, Charset charset);

private:
    static constexpr int first_hit_row = 2;

    Session& session_;
    LineEdit query_;
    SearchResults results_;
    int chosen_ = 0;
    int first_ = 0;  // the first hit shown
    std::string message_;
};

}  // namespace formulary::tui
