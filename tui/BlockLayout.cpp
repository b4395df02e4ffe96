#include "tui/BlockLayout.h"

#include <algorithm>

#include "tui/TableLayout.h"
#include "tui/Text.h"

namespace formulary::tui {
namespace {

// Columns that display formulas are set in from the left edge.
constexpr int formula_indent = 2;

std::vector<Line> paragraph(std::string_view text, int width, Charset charset, Style style) {
    std::vector<Line> lines;
    for (std::string& part : wrap(text, width, charset)) {
        lines.push_back(Line{{{std::move(part), style}}});
    }
    return lines;
}

std::string trim_right(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::vector<Line> formula(std::string_view latex, int width, Charset charset) {
    const std::string indent(formula_indent, ' ');
    int room = std::max(1, width - formula_indent);
    std::vector<std::string> rows;
    if (!can_typeset(latex)) {
        rows = typeset::break_drawn(sanitize(latex, charset), room);
    } else if (typeset::Picture picture = typeset::layout_formula(latex, charset, room);
               picture.width <= room) {
        rows = std::move(picture.rows);
    } else {
        rows = typeset::break_drawn(typeset::inline_formula(latex, charset), room);
    }
    std::vector<Line> lines;
    for (std::string& row : rows) {
        lines.push_back(
            Line{{{indent, Style::Plain}, {trim_right(std::move(row)), Style::Formula}}});
    }
    return lines;
}

std::size_t commands_in(const ContentBlock& block) {
    if (block.type == ContentBlock::Type::Formula) {
        return static_cast<std::size_t>(std::count(block.text.begin(), block.text.end(), '\\'));
    }
    std::size_t commands = math_commands(block.text);
    for (const auto& row : block.rows) {
        for (const std::string& cell : row) {
            commands += math_commands(cell);
        }
    }
    return commands;
}

// The block with all its inline math written as the LaTeX it is.
ContentBlock math_shown_as_source(const ContentBlock& block) {
    ContentBlock shown = block;
    shown.text = math_as_source(block.text, Formulas::All);
    for (auto& row : shown.rows) {
        for (std::string& cell : row) {
            cell = math_as_source(cell, Formulas::All);
        }
    }
    return shown;
}

std::vector<Line> draw_block(const ContentBlock& block, int width, Charset charset) {
    switch (block.type) {
        case ContentBlock::Type::Heading:
            return paragraph(block.text, width, charset, Style::Heading);
        case ContentBlock::Type::Text:
            return paragraph(block.text, width, charset, Style::Plain);
        case ContentBlock::Type::Note:
            return paragraph(block.text, width, charset, Style::Note);
        case ContentBlock::Type::Formula:
            return formula(block.text, width, charset);
        case ContentBlock::Type::Table:
            return layout_table(block, width, charset);
        case ContentBlock::Type::Legend:
            return layout_legend(block, width, charset);
    }
    return {};
}

}  // namespace

std::vector<Line> layout_block(const ContentBlock& block, int width, Charset charset) {
    std::vector<Line> lines =
        block.type != ContentBlock::Type::Formula && commands_in(block) > max_block_commands
            ? draw_block(math_shown_as_source(block), width, charset)
            : draw_block(block, width, charset);
    if (lines.size() > max_block_lines) {
        lines.resize(max_block_lines - 1);
        lines.push_back(
            Line{{{clip("(cut here: the rest is too long to show)", width), Style::Note}}});
    }
    return lines;
}

}  // namespace formulary::tui
