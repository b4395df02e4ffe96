#pragma once

#include <vector>

#include "session/ScreenModel.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// Widths of columns whose cells wrap: every column gets its natural width when they all
// fit in `available`; otherwise the widest give way first, each cut to the same cap but
// never below its `least`, so that the widest text wraps and short cells keep their width.
// `fits` is false when even the least widths are too wide.
struct ColumnFit {
    std::vector<int> widths;
    bool fits = true;
};
ColumnFit fit_columns(const std::vector<int>& natural, const std::vector<int>& least,
                      int available);

// A table block: columns aligned, the header row emphasised and ruled off, cells wrapped
// at their words when the table is too wide, a value in math never broken inside. Too
// narrow for its columns, each row is written as a record of "header: value" lines
// instead, as at 40 columns.
std::vector<Line> layout_table(const ContentBlock& table, int width, Charset charset);

// A legend block: rows of symbol — meaning — unit, each in its column.
std::vector<Line> layout_legend(const ContentBlock& legend, int width, Charset charset);

}  // namespace formulary::tui
