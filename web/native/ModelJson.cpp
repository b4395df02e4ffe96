#include "web/native/ModelJson.h"

#include "ads/AdPlugin.h"
#include "typeset/Formula.h"
#include "typeset/InlineMath.h"

namespace formulary::web {
namespace {

using json = nlohmann::json;

const char* kind_name(ScreenItem::Kind kind) {
    switch (kind) {
        case ScreenItem::Kind::Screen:
            return "screen";
        case ScreenItem::Kind::Page:
            return "page";
        case ScreenItem::Kind::List:
            return "list";
        case ScreenItem::Kind::Text:
            return "text";
        case ScreenItem::Kind::Button:
            return "button";
    }
    return "text";
}

const char* block_name(ContentBlock::Type type) {
    switch (type) {
        case ContentBlock::Type::Heading:
            return "heading";
        case ContentBlock::Type::Text:
            return "text";
        case ContentBlock::Type::Formula:
            return "formula";
        case ContentBlock::Type::Table:
            return "table";
        case ContentBlock::Type::Legend:
            return "legend";
        case ContentBlock::Type::Note:
            return "note";
    }
    return "text";
}

const char* field_name(SearchHit::Field field) {
    switch (field) {
        case SearchHit::Field::Title:
            return "title";
        case SearchHit::Field::Heading:
            return "heading";
        case SearchHit::Field::Text:
            return "text";
        case SearchHit::Field::Formula:
            return "formula";
        case SearchHit::Field::TableRow:
            return "table-row";
        case SearchHit::Field::LegendRow:
            return "legend-row";
        case SearchHit::Field::Note:
            return "note";
    }
    return "text";
}

json ads_json(const ShownAds& ads) {
    json banner = nullptr;
    if (ads.banner) {
        banner = {{"width", ads.banner->width},
                  {"height", ads.banner->height},
                  {"anchor", anchor_name(ads.banner->anchor)},
                  {"margin", ads.banner->margin},
                  {"name", ads.banner->name}};
    }
    return {
        {"banner", banner}, {"interstitial", ads.interstitial}, {"unit", ads.interstitial_unit}};
}

// A search hit's excerpt as pieces, each formula with a third element, the formula drawn as
// one line of Unicode text as the terminal draws it: a list of hits shows many short
// excerpts whose formulas the page has no rendering of, and LaTeX source reads badly.
json excerpt_pieces(const SearchHit& hit) {
    json pieces = hit.field == SearchHit::Field::Formula
                      ? json::array({json::array({"m", hit.excerpt})})
                      : inline_pieces(hit.excerpt);
    for (json& piece : pieces) {
        if (piece[0] == "m") {
            piece.push_back(
                typeset::inline_formula(piece[1].get<std::string>(), typeset::Charset::Unicode));
        }
    }
    return pieces;
}

// A cell as written and as pieces: the page copies the one and draws the other.
json cell_json(const std::string& cell) {
    return {{"source", cell}, {"pieces", inline_pieces(cell)}};
}

}  // namespace

json inline_pieces(std::string_view source) {
    json pieces = json::array();
    for (const typeset::InlinePiece& piece : typeset::scan_inline_math(source)) {
        bool math = piece.kind == typeset::InlinePiece::Kind::Math;
        pieces.push_back(json::array({math ? "m" : "t", piece.text}));
    }
    return pieces;
}

json screen_json(const ScreenModel& model) {
    json path = json::array();
    for (const Crumb& crumb : model.path) {
        path.push_back({{"id", crumb.ref.id},
                        {"pageId", crumb.page_id},
                        {"title", inline_pieces(crumb.title)}});
    }
    json body = json::array();
    for (const ScreenItem& item : model.body) {
        body.push_back({{"kind", kind_name(item.kind)},
                        {"id", item.ref.id},
                        {"pageId", item.page_id},
                        {"title", inline_pieces(item.title)},
                        {"label", inline_pieces(item.label)},
                        {"blocks", item.blocks.size()},
                        {"isTop", item.is_top},
                        {"insideTop", item.inside_top}});
    }
    json bars = json::array();
    for (const ScreenBar& bar : model.bars) {
        json buttons = json::array();
        for (const BarButton& button : bar.buttons) {
            buttons.push_back({{"id", button.ref.id}, {"label", inline_pieces(button.label)}});
        }
        bars.push_back({{"id", bar.ref.id}, {"buttons", buttons}});
    }
    return {{"generation", model.generation},
            {"revision", model.revision},
            {"top", model.top.id},
            {"pageId", model.page_id},
            {"title", inline_pieces(model.title)},
            {"path", path},
            {"category", model.category},
            {"body", body},
            {"bars", bars},
            {"ads", ads_json(model.ads)}};
}

json blocks_json(const ContentBlocks& blocks) {
    json out = json::array();
    for (const ContentBlock& block : blocks) {
        json made = {{"type", block_name(block.type)}};
        if (block.type == ContentBlock::Type::Table || block.type == ContentBlock::Type::Legend) {
            json rows = json::array();
            for (const std::vector<std::string>& row : block.rows) {
                json cells = json::array();
                for (const std::string& cell : row) {
                    cells.push_back(cell_json(cell));
                }
                rows.push_back(cells);
            }
            made["rows"] = rows;
        } else if (block.type == ContentBlock::Type::Formula) {
            made["latex"] = block.text;
        } else {
            made["pieces"] = inline_pieces(block.text);
        }
        out.push_back(made);
    }
    return out;
}

json search_json(const SearchResults& results) {
    json hits = json::array();
    for (const SearchHit& hit : results.hits) {
        hits.push_back({{"field", field_name(hit.field)},
                        {"pageId", hit.page_id},
                        {"owner", hit.owner.id},
                        {"block", hit.block},
                        {"row", hit.row},
                        {"title", inline_pieces(hit.title)},
                        {"excerpt", excerpt_pieces(hit)},
                        {"breadcrumb", hit.breadcrumb}});
    }
    return {{"hits", hits}, {"total", results.total}};
}

json entries_json(const std::vector<PageEntry>& entries) {
    json out = json::array();
    for (const PageEntry& entry : entries) {
        out.push_back({{"pageId", entry.page_id},
                       {"title", inline_pieces(entry.title)},
                       {"breadcrumb", entry.breadcrumb}});
    }
    return out;
}

json event_json(const SessionEvent& event) {
    if (event.kind == SessionEvent::Kind::TopScreenChanged) {
        return {{"kind", "top-screen-changed"}, {"from", event.from}, {"to", event.to}};
    }
    return {{"kind", "message"}, {"message", event.message}};
}

}  // namespace formulary::web
