#include "tui/RowCopy.h"

#include <vector>

#include "tui/Text.h"
#include "typeset/InlineMath.h"

namespace formulary::tui {
namespace {

// Where a table keeps what a reader copies a row for, by its header's words.
struct Columns {
    int symbol = -1;
    int value = -1;
    int unit = -1;
};

Columns columns_of(const ContentBlock& table) {
    Columns found;
    if (table.rows.empty()) {
        return found;
    }
    const std::vector<std::string>& header = table.rows.front();
    for (int c = 0; c < static_cast<int>(header.size()); ++c) {
        const std::string name = fold_case(header[static_cast<std::size_t>(c)]);
        int* slot = name == "symbol"  ? &found.symbol
                    : name == "value" ? &found.value
                    : name == "unit"  ? &found.unit
                                      : nullptr;
        if (slot != nullptr && *slot < 0) {
            *slot = c;
        }
    }
    return found;
}

std::string cell_text(const std::vector<std::string>& cells, int c) {
    return c >= 0 && c < static_cast<int>(cells.size())
               ? inline_text(cells[static_cast<std::size_t>(c)], Charset::Unicode)
               : "";
}

std::string cell_latex(const std::vector<std::string>& cells, int c) {
    if (c < 0 || c >= static_cast<int>(cells.size())) {
        return "";
    }
    std::string out;
    for (const typeset::InlinePiece& piece :
         typeset::scan_inline_math(cells[static_cast<std::size_t>(c)])) {
        if (piece.kind == typeset::InlinePiece::Kind::Math) {
            out += piece.text;
        } else if (piece.text.find_first_not_of(' ') != std::string::npos) {
            out += concat({"\\text{", piece.text, "}"});
        }
    }
    return out;
}

// The pieces that are not empty, joined by `between`.
std::string joined(const std::vector<std::string>& pieces, std::string_view between) {
    std::string out;
    for (const std::string& piece : pieces) {
        if (!piece.empty()) {
            out += concat({out.empty() ? "" : between, piece});
        }
    }
    return out;
}

const std::vector<std::string>* row_of(const ContentBlock& block, int row) {
    return row >= 0 && row < static_cast<int>(block.rows.size())
               ? &block.rows[static_cast<std::size_t>(row)]
               : nullptr;
}

}  // namespace

std::string row_as_text(const ContentBlock& block, int row) {
    const std::vector<std::string>* cells = row_of(block, row);
    if (cells == nullptr) {
        return "";
    }
    if (block.type == ContentBlock::Type::Legend) {
        std::string unit = cell_text(*cells, 2);
        return joined({cell_text(*cells, 0), cell_text(*cells, 1)}, " — ") +
               (unit.empty() ? "" : concat({" (", unit, ")"}));
    }
    const Columns columns = columns_of(block);
    if (columns.value < 0) {
        std::vector<std::string> all;
        for (int c = 0; c < static_cast<int>(cells->size()); ++c) {
            all.push_back(cell_text(*cells, c));
        }
        return joined(all, " | ");
    }
    std::string value =
        joined({cell_text(*cells, columns.value), cell_text(*cells, columns.unit)}, " ");
    return joined({cell_text(*cells, columns.symbol), value}, " = ");
}

std::string row_as_latex(const ContentBlock& block, int row) {
    const std::vector<std::string>* cells = row_of(block, row);
    if (cells == nullptr) {
        return "";
    }
    if (block.type == ContentBlock::Type::Legend) {
        return joined({cell_latex(*cells, 0), cell_latex(*cells, 1), cell_latex(*cells, 2)},
                      " \\quad ");
    }
    const Columns columns = columns_of(block);
    if (columns.value < 0) {
        // Every cell, empty ones too, so that the columns stay in place.
        std::string out;
        for (int c = 0; c < static_cast<int>(cells->size()); ++c) {
            out += concat({c > 0 ? " & " : "", cell_latex(*cells, c)});
        }
        return out + " \\\\";
    }
    std::string value =
        joined({cell_latex(*cells, columns.value), cell_latex(*cells, columns.unit)}, "\\ ");
    return joined({cell_latex(*cells, columns.symbol), value}, " = ");
}

}  // namespace formulary::tui
