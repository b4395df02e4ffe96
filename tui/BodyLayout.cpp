#include "tui/BodyLayout.h"

#include <algorithm>

#include "tui/BlockLayout.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

// A button's label takes no more lines than this; the rest is cut off.
constexpr std::size_t max_label_lines = 3;

// Lays out the body top to bottom, deciding the blank lines between items: none after a
// heading, none between a block and the note under it, none within a run of buttons.
class BodyBuilder {
public:
    BodyBuilder(int width, Charset charset, std::vector<std::string> shown_cards)
        : width_(std::max(width, 1)), charset_(charset), shown_cards_(std::move(shown_cards)) {}

    void item(const ScreenItem& item) {
        switch (item.kind) {
            case ScreenItem::Kind::Button:
                button(item);
                return;
            case ScreenItem::Kind::List:
            case ScreenItem::Kind::Text:
                if (!item.title.empty()) {
                    heading(item.title, item.ref.id);
                }
                break;
            case ScreenItem::Kind::Screen:
            case ScreenItem::Kind::Page:
                // The top screen's title stands above the body; any other covering item
                // drawn here would itself be the top.
                if (!item.is_top && !item.title.empty()) {
                    heading(item.title);
                }
                break;
        }
        for (std::size_t i = 0; i < item.blocks.size(); ++i) {
            block(item, static_cast<int>(i));
        }
    }

    BodyLayout take() { return std::move(layout_); }

private:
    enum class Last { Nothing, Heading, Block, Button };

    void heading(const std::string& text, const std::string& item = {}) {
        gap_unless(last_ == Last::Nothing || last_ == Last::Heading);
        if (!item.empty()) {
            layout_.titles.push_back({item, -1, static_cast<int>(layout_.lines.size())});
        }
        for (std::string& part : wrap(text, width_, charset_)) {
            layout_.lines.push_back(Line{{{std::move(part), Style::Heading}}});
        }
        last_ = Last::Heading;
    }

    void block(const ScreenItem& owner, int index) {
        const ContentBlock& b = owner.blocks[static_cast<std::size_t>(index)];
        bool caption = b.type == ContentBlock::Type::Note && last_ == Last::Block;
        gap_unless(last_ == Last::Nothing || last_ == Last::Heading || caption);
        int first = static_cast<int>(layout_.lines.size());
        layout_.blocks.push_back({owner.ref.id, index, first});
        std::vector<Line> lines = layout_block(b, width_, charset_);
        int target = -1;
        if (b.type == ContentBlock::Type::Formula) {
            target = add_target({Target::Kind::Formula, owner.ref.id, index, first,
                                 static_cast<int>(lines.size()), owner.inside_top});
        }
        const bool rows =
            b.type == ContentBlock::Type::Table || b.type == ContentBlock::Type::Legend;
        int row_target = -1;
        for (Line& line : lines) {
            // Each row of a table (past its header) or a legend is a target of its own.
            if (rows && line.row >= 0 && !(b.type == ContentBlock::Type::Table && line.row == 0)) {
                int at = static_cast<int>(layout_.lines.size());
                if (row_target >= 0 &&
                    layout_.targets[static_cast<std::size_t>(row_target)].row == line.row) {
                    ++layout_.targets[static_cast<std::size_t>(row_target)].line_count;
                } else {
                    row_target = add_target({Target::Kind::Row, owner.ref.id, index, at, 1,
                                             owner.inside_top, line.row});
                }
                line.target = row_target;
            } else {
                line.target = target;
            }
            layout_.lines.push_back(std::move(line));
        }
        last_ = b.type == ContentBlock::Type::Heading ? Last::Heading : Last::Block;
    }

    void button(const ScreenItem& node) {
        gap_unless(last_ != Last::Block);
        const Glyphs& glyphs = glyphs_for(charset_);
        const bool chosen =
            std::find(shown_cards_.begin(), shown_cards_.end(), node.label) != shown_cards_.end();
        const std::string marker =
            chosen ? concat({"  ", glyphs.chosen, " "}) : concat({"  ", glyphs.button});
        int indent = typeset::display_width(marker);
        std::vector<std::string> parts = typeset::break_drawn(
            button_label(node.label, node.ref.id, charset_), std::max(1, width_ - indent));
        if (parts.size() > max_label_lines) {
            parts.resize(max_label_lines);
            parts.back() = concat({clip(parts.back(), width_ - indent - 1), glyphs.ellipsis});
        }
        int target = add_target({Target::Kind::Button, node.ref.id, -1,
                                 static_cast<int>(layout_.lines.size()),
                                 static_cast<int>(parts.size()), node.inside_top});
        for (std::size_t k = 0; k < parts.size(); ++k) {
            std::string lead = k == 0 ? marker : std::string(static_cast<std::size_t>(indent), ' ');
            layout_.lines.push_back(
                Line{{{clip(lead, width_), Style::Plain}, {parts[k], Style::Button}}, target});
        }
        last_ = Last::Button;
    }

    int add_target(const Target& target) {
        layout_.targets.push_back(target);
        return static_cast<int>(layout_.targets.size()) - 1;
    }

    void gap_unless(bool adjacent) {
        if (!adjacent) {
            layout_.lines.emplace_back();
        }
    }

    int width_;
    Charset charset_;
    std::vector<std::string> shown_cards_;  // titles of the texts the top screen shows
    BodyLayout layout_;
    Last last_ = Last::Nothing;
};

}  // namespace

BodyLayout layout_body(const ScreenModel& screen, int width, Charset charset,
                       const std::vector<Shortcut>& shortcuts) {
    std::vector<std::string> shown_cards;
    for (const ScreenItem& item : screen.body) {
        if (item.kind == ScreenItem::Kind::Text && item.inside_top && !item.title.empty()) {
            shown_cards.push_back(item.title);
        }
    }
    BodyBuilder builder(width, charset, std::move(shown_cards));
    for (const ScreenItem& item : screen.body) {
        builder.item(item);
    }
    for (const Shortcut& shortcut : shortcuts) {
        ScreenItem button;
        button.kind = ScreenItem::Kind::Button;
        button.ref = {shortcut.id, 0};
        button.label = shortcut.label;
        button.inside_top = true;
        builder.item(button);
    }
    BodyLayout body = builder.take();
    for (std::size_t i = body.targets.size() - shortcuts.size(); i < body.targets.size(); ++i) {
        body.targets[i].kind = Target::Kind::Shortcut;
        body.targets[i].block = shortcut_block;
    }
    return body;
}

namespace {

// Where every block and button begins, in the order drawn.
std::vector<std::pair<BodyAnchor, int>> starts(const BodyLayout& body) {
    std::vector<std::pair<BodyAnchor, int>> out;
    for (const BodyLayout::Place& place : body.blocks) {
        out.push_back({{place.item, place.block, -1, 0}, place.first_line});
    }
    for (const Target& target : body.targets) {
        if (target.kind == Target::Kind::Row) {
            out.push_back({{target.item, target.block, target.row, 0}, target.first_line});
        } else if (target.kind != Target::Kind::Formula) {
            out.push_back({{target.item, -1, -1, 0}, target.first_line});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

}  // namespace

BodyAnchor anchor_at(const BodyLayout& body, int line) {
    BodyAnchor anchor;
    for (const auto& [start, first] : starts(body)) {
        if (first > line) {
            break;
        }
        anchor = {start.item, start.block, start.row, line - first};
    }
    return anchor;
}

int line_at(const BodyLayout& body, const BodyAnchor& anchor) {
    const auto all = starts(body);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& [start, first] = all[i];
        if (start.item == anchor.item && start.block == anchor.block && start.row == anchor.row) {
            int end = i + 1 < all.size() ? all[i + 1].second : static_cast<int>(body.lines.size());
            return first + std::clamp(anchor.offset, 0, std::max(0, end - first - 1));
        }
    }
    return 0;
}

std::string screen_title(const ScreenModel& screen, Charset charset) {
    return inline_text(line_source(screen.title), charset);
}

std::string button_label(const std::string& label, const std::string& id, Charset charset) {
    std::string drawn = inline_text(line_source(label), charset);
    return drawn.empty() ? inline_text(line_source(id), charset) : drawn;
}

}  // namespace formulary::tui
