#include "tui/Frame.h"

#include "tui/Breadcrumb.h"
#include "tui/Glyphs.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

// Whatever a message quotes (a title, a formula, a file's path) is shown, never obeyed.
Row status_row(const std::string& status, int columns, Charset charset) {
    return Row{
        fit_line(Line{{{concat({" ", sanitize(status, charset)}), Style::Status}}}, columns)};
}

// A body line between the gutter, which marks the focused item, and the scroll mark.
Row body_row(const Line* line, bool focused, Target::Kind kind, std::string_view mark, int columns,
             Charset charset) {
    const Glyphs& glyphs = glyphs_for(charset);
    int width = body_width(columns);
    Row row;
    row.line.spans.push_back({focused ? std::string(glyphs.focus) : " ", Style::Title});
    if (line != nullptr) {
        Line fitted = fit_line(*line, width);
        if (focused) {
            // The item's own text, past its indent and marker.
            int column = gutter;
            for (const Span& span : line->spans) {
                if (kind == Target::Kind::Row || span.style == Style::Button ||
                    span.style == Style::Formula) {
                    break;
                }
                column += typeset::display_width(span.text);
            }
            row.begin = std::min(column, gutter + width);
            row.end = gutter + std::min(line_width(*line), width);
            row.emphasis =
                kind == Target::Kind::Formula ? Row::Emphasis::Bold : Row::Emphasis::Reverse;
        }
        for (Span& span : fitted.spans) {
            row.line.spans.push_back(std::move(span));
        }
    } else {
        row.line.spans.push_back({pad("", width), Style::Plain});
    }
    row.line.spans.push_back({pad(mark, gutter), Style::Rule});
    return row;
}

}  // namespace

Line fit_line(const Line& line, int width) {
    Line out{{}, line.target};
    int used = 0;
    for (const Span& span : line.spans) {
        std::string text = clip(span.text, width - used);
        used += typeset::display_width(text);
        out.spans.push_back({std::move(text), span.style});
    }
    Style last = out.spans.empty() ? Style::Plain : out.spans.back().style;
    if (used < width) {
        out.spans.push_back({pad("", width - used), last == Style::Status ? last : Style::Plain});
    }
    return out;
}

ScreenPlan plan_screen(int columns, int lines, const std::optional<AdBanner>& banner, int bars,
                       bool title, Charset charset) {
    ScreenPlan plan;
    if (banner) {
        plan.banner = banner_slot(*banner, columns, lines, min_body_lines, charset);
    }
    plan.regions = plan_regions(lines, plan.banner, bars, title);
    return plan;
}

Frame compose_frame(const FrameInput& in) {
    const ScreenModel& screen = *in.screen;
    const BodyLayout& body = *in.body;
    const Focus& focus = *in.focus;
    const Glyphs& glyphs = glyphs_for(in.charset);
    const std::string star = in.favourite ? concat({" ", glyphs.favourite}) : "";
    std::string title = concat(
        {breadcrumb(screen, in.columns - 2 - typeset::display_width(star), in.charset), star});
    const std::string marked = category_button(screen, in.charset);
    Frame frame;
    frame.plan = plan_screen(in.columns, in.lines, in.banner, static_cast<int>(screen.bars.size()),
                             !title.empty(), in.charset);
    const Regions& r = frame.plan.regions;
    frame.rows.assign(static_cast<std::size_t>(std::max(in.lines, 0)),
                      Row{fit_line(Line{}, in.columns)});
    auto put = [&](int at, Row row) {
        if (at >= 0 && at < in.lines) {
            frame.rows[static_cast<std::size_t>(at)] = std::move(row);
        }
    };

    if (const auto& slot = frame.plan.banner) {
        int box_first = r.banner_first + (slot->at_top ? slot->margin : 0);
        for (std::size_t k = 0; k < slot->rows.size(); ++k) {
            Line line{{{pad("", slot->column), Style::Plain}, {slot->rows[k], Style::Banner}}};
            put(box_first + static_cast<int>(k), Row{fit_line(line, in.columns)});
        }
    }
    for (int b = 0; b < r.bars; ++b) {
        int first = b < static_cast<int>(in.bar_first.size())
                        ? in.bar_first[static_cast<std::size_t>(b)]
                        : 0;
        BarStrip strip = layout_bar(screen.bars[static_cast<std::size_t>(b)].buttons, in.columns,
                                    in.charset, focus.key.item, first, marked);
        Row row{fit_line(strip.line, in.columns)};
        for (const BarStrip::Hit& hit : strip.hits) {
            if (!hit.button.empty() && hit.button == focus.key.item && focus.key.block < 0) {
                row.begin = hit.begin;
                row.end = hit.end;
                row.emphasis = Row::Emphasis::Reverse;
            }
        }
        put(r.bars_first + b, std::move(row));
        frame.bars.push_back(std::move(strip));
    }
    if (r.title_row >= 0) {
        put(r.title_row, Row{fit_line(Line{{{" " + title, Style::Title}}}, in.columns)});
    }

    int focused = focus.body_index({body, {}, r.body_rows});
    int total = static_cast<int>(body.lines.size());
    for (int k = 0; k < r.body_rows; ++k) {
        int index = focus.scroll + k;
        const Line* line = index < total ? &body.lines[static_cast<std::size_t>(index)] : nullptr;
        bool is_focused = line != nullptr && focused >= 0 && line->target == focused;
        std::string_view mark;
        if (k == 0 && focus.scroll > 0) {
            mark = glyphs.scroll_up;
        } else if (k == r.body_rows - 1 && focus.scroll + r.body_rows < total) {
            mark = glyphs.scroll_down;
        }
        Target::Kind kind = is_focused ? body.targets[static_cast<std::size_t>(focused)].kind
                                       : Target::Kind::Button;
        put(r.body_first + k, body_row(line, is_focused, kind, mark, in.columns, in.charset));
    }
    // A long table's header stays in view over its rows as they scroll, unless it would hide
    // the focused row.
    const StickyHeader sticky = sticky_header(body, focus.scroll);
    bool hides_focus = false;
    if (focused >= 0) {
        const Target& t = body.targets[static_cast<std::size_t>(focused)];
        hides_focus = t.first_line + t.line_count > focus.scroll &&
                      t.first_line < focus.scroll + sticky.lines;
    }
    if (sticky.lines > 0 && sticky.lines + 2 < r.body_rows && !hides_focus) {
        for (int k = 0; k < sticky.lines; ++k) {
            const Line& line = body.lines[static_cast<std::size_t>(sticky.first + k)];
            put(r.body_first + k, body_row(&line, false, Target::Kind::Button,
                                           k == 0 ? glyphs.scroll_up : "", in.columns, in.charset));
        }
    }
    put(r.status_row, status_row(in.status, in.columns, in.charset));
    return frame;
}

StickyHeader sticky_header(const BodyLayout& body, int scroll) {
    const int total = static_cast<int>(body.lines.size());
    if (scroll <= 0 || scroll >= total) {
        return {};
    }
    // The block the top line lies in, and where the next one begins.
    int first = -1;
    int end = total;
    for (const BodyLayout::Place& place : body.blocks) {
        if (place.first_line <= scroll) {
            first = place.first_line;
            end = total;
        } else if (first >= 0 && end == total) {
            end = place.first_line;
        }
    }
    auto is_header = [&](int at) {
        const Line& line = body.lines[static_cast<std::size_t>(at)];
        return line.row == 0 && !line.spans.empty() &&
               line.spans.front().style == Style::TableHeader;
    };
    if (first < 0 || !is_header(first)) {
        return {};
    }
    int rule = first;
    while (rule < end && is_header(rule)) {
        ++rule;
    }
    // The header and its rule are drawn over the lines they cover; past the table's last
    // row, or before its header has scrolled away, there is nothing to keep.
    if (scroll <= rule || scroll >= end - 1) {
        return {};
    }
    return {first, rule - first + 1};
}

std::vector<Row> full_screen(const std::vector<Line>& lines, int columns, int rows) {
    std::vector<Row> out;
    for (int k = 0; k < rows; ++k) {
        const Line empty;
        const Line& line =
            k < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(k)] : empty;
        out.push_back(Row{fit_line(line, columns)});
    }
    return out;
}

}  // namespace formulary::tui
