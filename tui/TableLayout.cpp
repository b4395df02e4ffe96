#include "tui/TableLayout.h"

#include <algorithm>
#include <numeric>

#include "tui/Glyphs.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

// Narrower columns than this wrap every other word; a record reads better.
constexpr int min_cell_width = 8;

using Rows = std::vector<std::vector<std::string>>;

// A cell's source and its words as drawn. Typesetting is the costly part of a layout, so
// each cell is drawn once, whatever width its column gets.
struct Cell {
    std::string_view source;
    DrawnWords drawn;
};
using Grid = std::vector<std::vector<Cell>>;

Grid draw_cells(const Rows& rows, Charset charset) {
    Grid grid;
    for (const auto& row : rows) {
        auto& cells = grid.emplace_back();
        for (const std::string& source : row) {
            cells.push_back({source, draw_words(source, charset)});
        }
    }
    return grid;
}

std::vector<int> natural_widths(const Grid& grid) {
    std::vector<int> widths(grid.empty() ? 0 : grid.front().size(), 0);
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            widths[c] = std::max(widths[c], row[c].drawn.width);
        }
    }
    return widths;
}

// How narrow each column may get: not below its longest word, so that words are not cut,
// unless that word is very long; not below its widest value in math, which is never broken
// inside a digit group or away from its power of ten; never wider than the column's
// natural width.
std::vector<int> least_widths(const Grid& grid, const std::vector<int>& natural) {
    constexpr int longest_kept_whole = 16;
    std::vector<int> least(natural.size(), min_cell_width);
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < row.size() && c < least.size(); ++c) {
            const DrawnWords& drawn = row[c].drawn;
            for (std::size_t w = 0; w < drawn.widths.size(); ++w) {
                int word = drawn.widths[w];
                least[c] =
                    std::max(least[c], drawn.math[w] ? word : std::min(word, longest_kept_whole));
            }
        }
    }
    for (std::size_t c = 0; c < least.size(); ++c) {
        least[c] = std::min(least[c], natural[c]);
    }
    return least;
}

int total(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// How one column of a grid looks: its style, what separates it from the column before on
// a row's first line, and on the lines a wrapped row continues on.
struct ColumnLook {
    Style style = Style::Plain;
    std::string_view separator;
    std::string_view continued;
};

// One row of cells, each wrapped to its column, as many lines as its tallest cell.
void grid_row(const std::vector<Cell>& cells, int row, const std::vector<int>& widths,
              const std::vector<ColumnLook>& looks, std::vector<Line>& out) {
    std::vector<std::vector<std::string>> wrapped;
    std::size_t height = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        wrapped.push_back(wrap_words(cells[c].drawn, widths[c]));
        height = std::max(height, wrapped.back().size());
    }
    for (std::size_t k = 0; k < height; ++k) {
        Line line;
        line.row = row;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c > 0) {
                line.spans.push_back(
                    {std::string(k == 0 ? looks[c].separator : looks[c].continued), Style::Rule});
            }
            std::string text = k < wrapped[c].size() ? wrapped[c][k] : "";
            bool last = c + 1 == widths.size();
            line.spans.push_back({last ? text : pad(text, widths[c]), looks[c].style});
        }
        // Nothing trails a line but what draws.
        while (!line.spans.empty() &&
               line.spans.back().text.find_first_not_of(' ') == std::string::npos) {
            line.spans.pop_back();
        }
        if (!line.spans.empty()) {
            std::string& last = line.spans.back().text;
            last.erase(last.find_last_not_of(' ') + 1);
        }
        out.push_back(std::move(line));
    }
}

// The lines from `first` on draw `row`: focus and the copy keys take them as one.
void mark_row(std::vector<Line>& lines, std::size_t first, int row) {
    for (std::size_t k = first; k < lines.size(); ++k) {
        lines[k].row = row;
    }
}

Line rule_line(const std::vector<int>& widths, const Glyphs& glyphs) {
    std::string text;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (c > 0) {
            text += glyphs.rule_cross;
        }
        for (int i = 0; i < widths[c]; ++i) {
            text += glyphs.rule;
        }
    }
    return Line{{{text, Style::Rule}}};
}

// The narrow form of a table: per row, "header: value" for each cell, rows ruled apart.
std::vector<Line> table_records(const Grid& rows, int width, Charset charset) {
    const Glyphs& glyphs = glyphs_for(charset);
    std::vector<Line> out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (r > 1) {
            std::string rule;
            for (int i = 0; i < std::min(width, 8); ++i) {
                rule += glyphs.rule;
            }
            out.push_back(Line{{{rule, Style::Rule}}});
        }
        const std::size_t first = out.size();
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            std::string label = rows[0][c].drawn.line + ": ";
            std::vector<std::string> value = wrap_words(rows[r][c].drawn, width - 2);
            int label_width = typeset::display_width(label);
            if (label_width + typeset::display_width(value.front()) <= width) {
                out.push_back(Line{{{label, Style::TableHeader}, {value.front(), Style::Plain}}});
                value.erase(value.begin());
            } else {
                for (const std::string& part : typeset::break_drawn(label, width)) {
                    out.push_back(Line{{{part, Style::TableHeader}}});
                }
            }
            for (const std::string& rest : value) {
                out.push_back(Line{{{"  " + rest, Style::Plain}}});
            }
        }
        mark_row(out, first, static_cast<int>(r));
    }
    return out;
}

}  // namespace

ColumnFit fit_columns(const std::vector<int>& natural, const std::vector<int>& least,
                      int available) {
    ColumnFit fit{natural, true};
    if (total(natural) <= available) {
        return fit;
    }
    if (total(least) > available) {
        fit.widths = least;
        fit.fits = false;
        return fit;
    }
    // The widest columns give way first: every column is cut to a common cap (never below
    // its least), the largest cap that fits, so that a long text column wraps while short
    // cells keep their width.
    auto capped = [&](int cap) {
        int sum = 0;
        for (std::size_t c = 0; c < natural.size(); ++c) {
            sum += std::max(least[c], std::min(natural[c], cap));
        }
        return sum;
    };
    int low = 0;
    int high = *std::max_element(natural.begin(), natural.end());
    while (low < high) {
        int mid = low + (high - low + 1) / 2;
        if (capped(mid) <= available) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    int left = available - capped(low);
    for (std::size_t c = 0; c < natural.size(); ++c) {
        fit.widths[c] = std::max(least[c], std::min(natural[c], low));
        // What the cap leaves over goes to the cut columns, from the left.
        if (left > 0 && fit.widths[c] < natural[c]) {
            ++fit.widths[c];
            --left;
        }
    }
    return fit;
}

std::vector<Line> layout_table(const ContentBlock& table, int width, Charset charset) {
    if (table.rows.empty() || table.rows.front().empty()) {
        return {};
    }
    const Grid rows = draw_cells(table.rows, charset);
    const Glyphs& glyphs = glyphs_for(charset);
    std::size_t columns = rows.front().size();
    int separators = typeset::display_width(glyphs.column) * static_cast<int>(columns - 1);
    std::vector<int> natural = natural_widths(rows);
    ColumnFit fit = fit_columns(natural, least_widths(rows, natural), width - separators);
    if (!fit.fits) {
        return table_records(rows, width, charset);
    }
    std::vector<ColumnLook> header(columns, {Style::TableHeader, glyphs.column, glyphs.column});
    std::vector<ColumnLook> body(columns, {Style::Plain, glyphs.column, glyphs.column});
    std::vector<Line> out;
    grid_row(rows[0], 0, fit.widths, header, out);
    out.push_back(rule_line(fit.widths, glyphs));
    // Rows that wrap need rules between them, or their lines run together.
    bool any_wraps = fit.widths != natural;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (r > 1 && any_wraps) {
            out.push_back(rule_line(fit.widths, glyphs));
        }
        grid_row(rows[r], static_cast<int>(r), fit.widths, body, out);
    }
    return out;
}

std::vector<Line> layout_legend(const ContentBlock& legend, int width, Charset charset) {
    const Grid rows = draw_cells(legend.rows, charset);
    const Glyphs& glyphs = glyphs_for(charset);
    std::vector<int> natural = natural_widths(rows);
    bool units = natural.size() == 3 && natural[2] > 0;
    if (!units) {
        natural.resize(2);
    }
    // The dash joins a symbol to its meaning once; a meaning that wraps goes on under itself.
    std::string blank(static_cast<std::size_t>(typeset::display_width(glyphs.dash)), ' ');
    std::vector<ColumnLook> looks = {{Style::Formula, "", ""}, {Style::Plain, glyphs.dash, blank}};
    if (units) {
        looks.push_back({Style::Plain, "  ", "  "});
    }
    int separators = typeset::display_width(glyphs.dash) + (units ? 2 : 0);
    ColumnFit fit = fit_columns(natural, least_widths(rows, natural), width - separators);
    std::vector<Line> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const std::size_t first = out.size();
        if (fit.fits) {
            grid_row(row, static_cast<int>(r), fit.widths, looks, out);
            continue;
        }
        // Too narrow for columns: one paragraph a row, the symbol leading.
        const std::string& symbol = row[0].drawn.line;
        std::string rest = std::string(glyphs.dash.substr(1)) + std::string(row[1].source);
        if (units) {
            rest += concat({", ", row[2].source});
        }
        int room = width - typeset::display_width(symbol) - 1;
        if (room >= min_cell_width) {
            std::vector<std::string> lines = wrap(rest, room, charset);
            out.push_back(Line{{{symbol + " ", Style::Formula}, {lines.front(), Style::Plain}}});
            std::string hang(static_cast<std::size_t>(width - room), ' ');
            for (std::size_t k = 1; k < lines.size(); ++k) {
                out.push_back(Line{{{hang + lines[k], Style::Plain}}});
            }
            mark_row(out, first, static_cast<int>(r));
            continue;
        }
        for (const std::string& part : typeset::break_drawn(symbol, width)) {
            out.push_back(Line{{{part, Style::Formula}}});
        }
        for (const std::string& part : wrap(rest, width - 2, charset)) {
            out.push_back(Line{{{"  " + part, Style::Plain}}});
        }
        mark_row(out, first, static_cast<int>(r));
    }
    return out;
}

}  // namespace formulary::tui
