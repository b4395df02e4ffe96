// Reading a scene's text, in one pass over nlohmann's SAX events. Contents:
//   - SeenKeys: the keys of one object so far, for the refusal of a key given twice;
//   - Frame, Role and Slot: where the parser is, and what a value there must be;
//   - Reader: the events, in three groups: containers opening and closing, keys, and
//     values, each value handled by the Slot it stands in;
//   - read_scene: the parse, and the NUL byte the parser takes for the end of the text.
//
// The checks that need the whole scene (ids unique, references, pairs) wait for
// SceneBinder; everything else is checked here, as the value is met.

#include "engine/SceneReader.h"

#include <array>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/Quoting.h"
#include "engine/SceneNames.h"

namespace formulary {
namespace {

using json = nlohmann::json;
constexpr std::size_t none = SceneParts::none;

// The keys of one object read so far. Most objects have a few keys, compared one by one;
// an object of many (a long "refs", a hostile scene) moves to a hash set, so that no
// object's keys cost more than linear time.
class SeenKeys {
public:
    // False when `key` was seen before.
    bool insert(const std::string& key) {
        if (many_.empty()) {
            for (const std::string& seen : few_) {
                if (seen == key) {
                    return false;
                }
            }
            if (few_.size() < few) {
                few_.push_back(key);
                return true;
            }
            many_.insert(few_.begin(), few_.end());
        }
        return many_.insert(key).second;
    }

    void clear() {
        few_.clear();
        if (!many_.empty()) {
            many_ = {};  // a cleared set keeps its buckets, which each later clear would visit
        }
    }

private:
    static constexpr std::size_t few = 8;
    std::vector<std::string> few_;
    std::unordered_set<std::string> many_;
};

// What a container is, by where it stands.
enum class Role : std::uint8_t {
    Skip,  // refused or unknown: read for its syntax and limits only
    Scene,
    Node,
    Children,
    Controllers,
    Controller,
    Refs,
    Values,
    Button,
    OnPress,
    Pair,
    Content,
    Block,
    Rows,
    Row,
};

// What a value is, by the container and the key it stands in.
enum class Slot : std::uint8_t {
    Ignored,
    Scene,
    Node,
    NodeId,
    Page,
    Active,
    Kind,
    Title,
    Base,
    Content,
    Controllers,
    Button,
    Children,
    Controller,
    ControllerId,
    Class,
    Refs,
    Values,
    Reference,
    TextValue,
    Label,
    OnPress,
    Pair,
    PairPart,
    Block,
    Source,
    Check,
    TextBlock,
    RowsBlock,
    UnknownBlock,
    Row,
    Cell,
};

// One open array or object.
struct Frame {
    Role role = Role::Skip;
    bool is_array = false;
    std::size_t index = none;   // an array's element being read
    std::string key;            // an object's member being read
    Slot slot = Slot::Ignored;  // what that member's value is
    std::size_t node = none;    // the node this container belongs to, in SceneParts::nodes
    SeenKeys keys;
};

struct NamedSlot {
    std::string_view key;
    Slot slot;
};
constexpr std::array node_slots = {
    NamedSlot{"id", Slot::NodeId},       NamedSlot{"page", Slot::Page},
    NamedSlot{"active", Slot::Active},   NamedSlot{"kind", Slot::Kind},
    NamedSlot{"title", Slot::Title},     NamedSlot{"base", Slot::Base},
    NamedSlot{"content", Slot::Content}, NamedSlot{"controllers", Slot::Controllers},
    NamedSlot{"button", Slot::Button},   NamedSlot{"children", Slot::Children},
};
constexpr std::array controller_slots = {
    NamedSlot{"id", Slot::ControllerId},
    NamedSlot{"class", Slot::Class},
    NamedSlot{"refs", Slot::Refs},
    NamedSlot{"values", Slot::Values},
};
constexpr std::array button_slots = {NamedSlot{"label", Slot::Label},
                                     NamedSlot{"onPress", Slot::OnPress}};

template <std::size_t N>
Slot find_slot(const std::array<NamedSlot, N>& slots, std::string_view key) {
    for (const NamedSlot& named : slots) {
        if (named.key == key) {
            return named.slot;
        }
    }
    return Slot::Ignored;
}

constexpr std::array kinds = {NodeKind::Group, NodeKind::Screen, NodeKind::Page, NodeKind::Bar,
                              NodeKind::List,  NodeKind::Button, NodeKind::Text};
constexpr std::array<std::pair<std::string_view, Block::Type>, 4> text_blocks = {{
    {"heading", Block::Type::Heading},
    {"text", Block::Type::Text},
    {"formula", Block::Type::Formula},
    {"note", Block::Type::Note},
}};

// A content block is checked as a whole: it has at most one problem, the first of these.
enum class BlockCheck { Source, Check, TypeKeys, Value };

std::string line_and_column(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A parser's message is long only when it quotes a long token; its end is kept.
constexpr std::size_t parser_message_bytes = 480;

class Reader {
public:
    Reader(std::string_view text, const ClassRegistry& classes, const SceneLimits& limits,
           SceneRead& read)
        : text_(text),
          classes_(classes),
          limits_(limits),
          parts_(read.parts),
          problems_(read.problems),
          stop_(read.stop) {}

    // Where the parser stopped: 0 when it stopped at a refusal of this reader's, which
    // always comes before the end the parser saw.
    std::size_t stopped_at() const { return stopped_at_; }

    // --- nlohmann's SAX interface --------------------------------------------------------

    bool start_object(std::size_t) { return open(JsonType::Object); }
    bool start_array(std::size_t) { return open(JsonType::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& key);
    bool null() { return scalar(JsonType::Null, nullptr); }
    bool boolean(bool value) {
        flag_ = value;
        return scalar(JsonType::Boolean, nullptr);
    }
    bool number_integer(json::number_integer_t) { return scalar(JsonType::Number, nullptr); }
    bool number_unsigned(json::number_unsigned_t) { return scalar(JsonType::Number, nullptr); }
    bool number_float(json::number_float_t, const std::string&) {
        return scalar(JsonType::Number, nullptr);
    }
    bool string(std::string& value) { return scalar(JsonType::String, &value); }
    bool binary(json::binary_t&) { return true; }  // JSON text has none
    bool parse_error(std::size_t position, const std::string&, const json::exception& error);

private:
    // --- where the parser is -------------------------------------------------------------

    Frame& top() { return frames_[depth_ - 1]; }

    void element_begins() {
        if (depth_ > 0 && top().is_array) {
            ++top().index;  // from none to 0 at the first element
        }
    }

    Slot slot_here() {
        if (depth_ == 0) {
            return Slot::Scene;
        }
        const Frame& frame = top();
        if (!frame.is_array) {
            return frame.slot;
        }
        switch (frame.role) {
            case Role::Children:
                return Slot::Node;
            case Role::Controllers:
                return Slot::Controller;
            case Role::OnPress:
                return Slot::Pair;
            case Role::Pair:
                return Slot::PairPart;
            case Role::Content:
                return Slot::Block;
            case Role::Rows:
                return Slot::Row;
            case Role::Row:
                return Slot::Cell;
            default:
                return Slot::Ignored;
        }
    }

    // The JSON pointer through the first `frames` open containers, each at its current
    // member or element. Made only for a problem.
    std::string pointer(std::size_t frames) const {
        std::string out;
        for (std::size_t i = 0; i < frames; ++i) {
            out += '/';
            out += frames_[i].is_array ? std::to_string(frames_[i].index)
                                       : pointer_step(frames_[i].key);
        }
        return out;
    }
    // The value being read.
    std::string here() const {
        std::string at = pointer(depth_);
        return at.empty() ? "/" : at;
    }
    // The innermost open container itself: for its keys, and at its end.
    std::string container() const {
        std::string at = pointer(depth_ - 1);
        return at.empty() ? "/" : at;
    }

    SceneParts::ReadNode& node() { return parts_.nodes[top().node]; }
    SceneParts::Controller& controller() { return node().controllers.back(); }

    // --- problems ------------------------------------------------------------------------

    bool refuse(std::string where, std::string what) {
        stop_ = Diagnostic{std::move(where), std::move(what)};
        return false;
    }

    // A problem of the tree, its place in the text (a JSON pointer) made only when the list
    // keeps it.
    template <class Where>
    void report(TreePlace place, Where where, const std::string& what) {
        if (problems_.wants(place)) {
            problems_.add(std::move(place), {where(), what});
        }
    }

    TreePlace at_node(NodeCheck check) { return {node().visit, check}; }
    TreePlace at_controller(ControllerCheck check, std::string key = {}) {
        return {node().visit, NodeCheck::Controllers, controller().index, check, std::move(key)};
    }

    // Whether `given` is `expected`; if not, the problem of `what` at the value.
    bool expect(JsonType given, JsonType expected, TreePlace place, std::string_view what) {
        if (given == expected) {
            return true;
        }
        report(
            std::move(place), [&] { return here(); }, wrong_type(what, expected, given));
        return false;
    }

    // --- containers ----------------------------------------------------------------------

    bool open(JsonType type) {
        element_begins();
        if (depth_ >= static_cast<std::size_t>(limits_.max_depth)) {
            return refuse(here(),
                          "nesting deeper than " + std::to_string(limits_.max_depth) + " levels");
        }
        std::size_t owner = depth_ > 0 ? top().node : none;
        Slot slot = slot_here();
        Role role = Role::Skip;
        if (slot == Slot::Node) {
            owner = begin_node(type);
            role = owner == none ? Role::Skip : Role::Node;
        } else {
            role = value(slot, type, nullptr);
        }
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        Frame& frame = frames_[depth_++];
        frame.role = role;
        frame.is_array = type == JsonType::Array;
        frame.index = none;
        frame.key.clear();
        frame.slot = Slot::Ignored;
        frame.node = owner;
        frame.keys.clear();
        return true;
    }

    bool close() {
        switch (top().role) {
            case Role::Scene:
                if (!saw_root_) {
                    report(
                        {0, NodeCheck::Root}, [] { return std::string("/"); },
                        "the scene has no \"root\" node");
                }
                break;
            case Role::Node:
                end_node();
                break;
            case Role::Controller:
                end_controller();
                break;
            case Role::Pair:
                if (node().button->pairs.back().parts != 2) {
                    node().button->pairs.back().well_formed = false;
                }
                break;
            case Role::Block:
                end_block();
                break;
            case Role::Rows:
                if (!rows_failed_ && block_.rows.empty()) {
                    rows_fail(container(), "a table or legend needs at least one row");
                }
                break;
            case Role::Row:
                end_row();
                break;
            default:
                break;
        }
        --depth_;
        return true;
    }

    // A node's own value: a new node, or `none` when it is not one.
    std::size_t begin_node(JsonType type) {
        const std::size_t visit = ++visits_;
        if (type != JsonType::Object) {
            report(
                {visit}, [&] { return here(); }, wrong_type("a node", JsonType::Object, type));
            return none;
        }
        if (parts_.nodes.size() >= limits_.max_nodes) {
            if (!node_limit_reported_) {
                node_limit_reported_ = true;
                report(
                    {visit}, [&] { return here(); },
                    "more than " + std::to_string(limits_.max_nodes) + " nodes");
            }
            return none;
        }
        SceneParts::ReadNode read;
        read.node = std::make_unique<Node>("", true);
        read.visit = visit;
        if (top().role == Role::Children) {  // the root stands in the scene object instead
            read.parent = top().node;
            read.place = top().index;
            Node& parent = *parts_.nodes[read.parent].node;
            read.node->parent = &parent;
            parent.children.push_back(read.node.get());
        }
        parts_.nodes.push_back(std::move(read));
        return parts_.nodes.size() - 1;
    }

    void end_node() {
        SceneParts::ReadNode& read = node();
        if (!read.has_id_key) {
            report(
                at_node(NodeCheck::Id), [&] { return container(); },
                "a node is missing its \"id\"");
        }
        if (read.has_button_key) {
            read.node->kind = NodeKind::Button;
        }
        if (read.kind) {
            if ((*read.kind == NodeKind::Button) != read.has_button_key) {
                report(
                    at_node(NodeCheck::Kind), [&] { return container() + "/kind"; },
                    "a node is of kind \"button\" exactly when it has a \"button\"");
            } else {
                read.node->kind = *read.kind;
            }
        }
    }

    void end_controller() {
        const SceneParts::Controller& read = controller();
        if (!read.has_id_key) {
            report(
                at_controller(ControllerCheck::Id), [&] { return container(); },
                "a controller is missing its \"id\"");
        }
        if (!read.has_class_key) {
            report(
                at_controller(ControllerCheck::Class), [&] { return container(); },
                "a controller is missing its \"class\"");
        }
    }

    // --- keys ----------------------------------------------------------------------------

    Slot member_slot(std::string_view key) {
        switch (top().role) {
            case Role::Scene:
                if (key == "root") {
                    saw_root_ = true;
                    return Slot::Node;
                }
                unknown_key({0, NodeCheck::UnknownKey, 0, {}, std::string(key)}, key, scene_keys);
                return Slot::Ignored;
            case Role::Node: {
                Slot slot = find_slot(node_slots, key);
                node().has_id_key |= slot == Slot::NodeId;
                node().has_button_key |= slot == Slot::Button;
                if (slot == Slot::Ignored) {
                    unknown_key({node().visit, NodeCheck::UnknownKey, 0, {}, std::string(key)}, key,
                                node_keys);
                }
                return slot;
            }
            case Role::Controller: {
                Slot slot = find_slot(controller_slots, key);
                controller().has_id_key |= slot == Slot::ControllerId;
                controller().has_class_key |= slot == Slot::Class;
                if (slot == Slot::Ignored) {
                    unknown_key(at_controller(ControllerCheck::UnknownKey, std::string(key)), key,
                                controller_keys);
                }
                return slot;
            }
            case Role::Refs:
                return Slot::Reference;
            case Role::Values:
                return Slot::TextValue;
            case Role::Button: {
                Slot slot = find_slot(button_slots, key);
                if (slot == Slot::Ignored) {
                    // Refused with the button's pairs, once every controller is known.
                    node().button->unknown_keys.emplace_back(key);
                }
                return slot;
            }
            case Role::Block:
                if (key == "source" || key == "check") {
                    return key == "source" ? Slot::Source : Slot::Check;
                }
                ++block_type_keys_;
                for (const auto& [name, type] : text_blocks) {
                    if (key == name) {
                        return Slot::TextBlock;
                    }
                }
                return key == "table" || key == "legend" ? Slot::RowsBlock : Slot::UnknownBlock;
            default:
                return Slot::Ignored;
        }
    }

    // Asked first whether the list keeps it: a scene of a million unknown keys makes no
    // million messages.
    template <class Names>
    void unknown_key(TreePlace place, std::string_view key, const Names& known) {
        if (problems_.wants(place)) {
            problems_.add(std::move(place),
                          {here(), "unknown key \"" + excerpt(key) + "\"" + case_hint(key, known)});
        }
    }

    // --- values --------------------------------------------------------------------------

    bool scalar(JsonType type, std::string* text) {
        element_begins();
        if (text != nullptr && text->size() > limits_.max_string_bytes) {
            return refuse(here(), too_long(text->size()));
        }
        Slot slot = slot_here();
        if (slot == Slot::Node) {
            begin_node(type);
        } else {
            value(slot, type, text);
        }
        return true;
    }

    std::string too_long(std::size_t bytes) const {
        return "a string of " + std::to_string(bytes) + " bytes, more than the limit of " +
               std::to_string(limits_.max_string_bytes);
    }

    // Checks and keeps a value; for an array or object, says what it is to be read as.
    // `text` is the value of a string, which may be moved from.
    Role value(Slot slot, JsonType type, std::string* text);
    void page(JsonType type, std::string* text);
    void kind(JsonType type, std::string* text);
    void controller_class(JsonType type, std::string* text);
    Role block(JsonType type);
    Role text_block(JsonType type, std::string* text);
    Role rows_block(JsonType type);
    Role row(JsonType type);
    void cell(JsonType type, std::string* text);
    Role pair(JsonType type);
    void pair_part(JsonType type, std::string* text);
    Role member(std::vector<SceneParts::Member>& members, JsonType type, std::string* text);
    bool id(JsonType type, std::string* text, TreePlace place, std::string& into);

    // --- content blocks ------------------------------------------------------------------

    void block_problem(BlockCheck check, std::string where, std::string what) {
        if (!block_problem_ || check < block_problem_->first) {
            block_problem_.emplace(check, Diagnostic{std::move(where), std::move(what)});
        }
    }

    void end_block() {
        if (block_type_keys_ != 1) {
            block_problem(BlockCheck::TypeKeys, container(),
                          "a content block has exactly one key for its type, besides "
                          "\"source\" and \"check\"");
        }
        if (block_problem_) {
            TreePlace place{node().visit, NodeCheck::Content, block_index_};
            if (problems_.wants(place)) {
                problems_.add(std::move(place), std::move(block_problem_->second));
            }
        } else {
            node().node->content.push_back(std::move(block_));
        }
    }

    void rows_fail(std::string where, std::string what) {
        rows_failed_ = true;
        block_problem(BlockCheck::Value, std::move(where), std::move(what));
    }

    void end_row() {
        if (rows_failed_) {
            return;
        }
        const std::size_t width = block_.type == Block::Type::Legend ? 3
                                  : block_.rows.empty()              ? row_.size()
                                                                     : block_.rows[0].size();
        auto count = [](std::size_t n) {
            return std::to_string(n) + (n == 1 ? " cell" : " cells");
        };
        if (row_.empty()) {
            rows_fail(container(), "a row needs at least one cell");
        } else if (row_.size() != width) {
            rows_fail(container(), "a row of " + count(row_.size()) + ", not " + count(width));
        } else {
            block_.rows.push_back(std::move(row_));
        }
        row_.clear();
    }

    std::string_view text_;
    const ClassRegistry& classes_;
    const SceneLimits& limits_;
    SceneParts& parts_;
    ProblemList& problems_;
    std::optional<Diagnostic>& stop_;
    std::size_t stopped_at_ = 0;

    std::vector<Frame> frames_;  // kept as the parser leaves them, to reuse their memory
    std::size_t depth_ = 0;
    bool flag_ = false;  // the value of the boolean being read
    std::size_t visits_ = 0;
    bool node_limit_reported_ = false;
    bool saw_root_ = false;

    // The content block being read; blocks do not nest.
    Block block_;
    std::size_t block_index_ = 0;
    int block_type_keys_ = 0;
    std::optional<std::pair<BlockCheck, Diagnostic>> block_problem_;
    bool rows_failed_ = false;
    std::vector<std::string> row_;
};

bool Reader::key(std::string& key) {
    if (key.size() > limits_.max_string_bytes) {
        return refuse(container(), too_long(key.size()));
    }
    Frame& frame = top();
    if (!frame.keys.insert(key)) {
        return refuse(pointer(depth_ - 1) + "/" + pointer_step(key),
                      "duplicate key \"" + excerpt(key) + "\"");
    }
    frame.key = key;
    frame.slot = member_slot(key);
    return true;
}

bool Reader::parse_error(std::size_t position, const std::string&, const json::exception& error) {
    stopped_at_ = position;
    if (const auto* syntax = dynamic_cast<const json::parse_error*>(&error)) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error
        // while parsing value - ...": the position is given apart, in bytes.
        std::string message = syntax->what();
        std::size_t colon = message.find(": ");
        std::string reason = colon == std::string::npos ? message : message.substr(colon + 2);
        return refuse(line_and_column(text_, syntax->byte),
                      excerpt_ends(reason, parser_message_bytes));
    }
    // A number too large to hold, "[json.exception.out_of_range.406] number overflow
    // parsing '1e400'": at the value the parser did not deliver.
    std::string message = error.what();
    std::size_t bracket = message.find("] ");
    element_begins();
    return refuse(here(),
                  excerpt_ends(bracket == std::string::npos ? message : message.substr(bracket + 2),
                               parser_message_bytes));
}

Role Reader::value(Slot slot, JsonType type, std::string* text) {
    switch (slot) {
        case Slot::Ignored:
        case Slot::Node:  // made by begin_node
            return Role::Skip;
        case Slot::Scene:
            if (type != JsonType::Object) {
                report(
                    {0}, [] { return std::string("/"); },
                    wrong_type("the scene", JsonType::Object, type));
                return Role::Skip;
            }
            return Role::Scene;
        case Slot::NodeId:
            if (id(type, text, at_node(NodeCheck::Id), node().node->id)) {
                node().id_is_valid = true;
            }
            return Role::Skip;
        case Slot::Page:
            page(type, text);
            return Role::Skip;
        case Slot::Active:
            if (expect(type, JsonType::Boolean, at_node(NodeCheck::Active), "\"active\"")) {
                node().node->set_active(flag_);
            }
            return Role::Skip;
        case Slot::Kind:
            kind(type, text);
            return Role::Skip;
        case Slot::Title:
            if (expect(type, JsonType::String, at_node(NodeCheck::Title), "\"title\"")) {
                node().node->title = std::move(*text);
            }
            return Role::Skip;
        case Slot::Base:
            if (expect(type, JsonType::Boolean, at_node(NodeCheck::Base), "\"base\"")) {
                node().node->base = flag_;
            }
            return Role::Skip;
        case Slot::Content:
            return expect(type, JsonType::Array, at_node(NodeCheck::Content), "\"content\"")
                       ? Role::Content
                       : Role::Skip;
        case Slot::Controllers:
            return expect(type, JsonType::Array, at_node(NodeCheck::Controllers), "\"controllers\"")
                       ? Role::Controllers
                       : Role::Skip;
        case Slot::Button:
            if (!expect(type, JsonType::Object, at_node(NodeCheck::Button), "\"button\"")) {
                return Role::Skip;
            }
            node().node->button.emplace();
            node().button = std::make_unique<SceneParts::Button>();
            return Role::Button;
        case Slot::Children:
            return expect(type, JsonType::Array, at_node(NodeCheck::Children), "\"children\"")
                       ? Role::Children
                       : Role::Skip;
        case Slot::Controller:
            if (!expect(type, JsonType::Object, {node().visit, NodeCheck::Controllers, top().index},
                        "a controller")) {
                return Role::Skip;
            }
            node().controllers.emplace_back().index = top().index;
            return Role::Controller;
        case Slot::ControllerId:
            if (id(type, text, at_controller(ControllerCheck::Id), controller().id)) {
                controller().id_is_valid = true;
            }
            return Role::Skip;
        case Slot::Class:
            controller_class(type, text);
            return Role::Skip;
        case Slot::Refs:
        case Slot::Values: {
            // Checked when binding, as the controller's references and texts are.
            auto& refused =
                slot == Slot::Refs ? controller().refs_refused : controller().values_refused;
            if (type != JsonType::Object) {
                refused = type;
                return Role::Skip;
            }
            return slot == Slot::Refs ? Role::Refs : Role::Values;
        }
        case Slot::Reference:
            return member(controller().refs, type, text);
        case Slot::TextValue:
            return member(controller().values, type, text);
        case Slot::Label:
            if (type != JsonType::String) {
                node().button->label_refused = type;
            } else {
                node().node->button->label = std::move(*text);
            }
            return Role::Skip;
        case Slot::OnPress:
            if (type != JsonType::Array) {
                node().button->on_press_refused = type;
                return Role::Skip;
            }
            return Role::OnPress;
        case Slot::Pair:
            return pair(type);
        case Slot::PairPart:
            pair_part(type, text);
            return Role::Skip;
        case Slot::Block:
            return block(type);
        case Slot::Source:
        case Slot::Check: {
            const bool source = slot == Slot::Source;
            if (type != JsonType::String) {
                block_problem(
                    source ? BlockCheck::Source : BlockCheck::Check, here(),
                    wrong_type(source ? "\"source\"" : "\"check\"", JsonType::String, type));
            } else {
                (source ? block_.source : block_.check) = std::move(*text);
            }
            return Role::Skip;
        }
        case Slot::TextBlock:
            return text_block(type, text);
        case Slot::RowsBlock:
            return rows_block(type);
        case Slot::UnknownBlock:
            block_problem(BlockCheck::Value, here(),
                          "unknown content block \"" + excerpt(top().key) +
                              "\" (one of heading, text, formula, table, legend, note)");
            return Role::Skip;
        case Slot::Row:
            return row(type);
        case Slot::Cell:
            cell(type, text);
            return Role::Skip;
    }
    return Role::Skip;
}

// An id, moved `into` its node or controller when it is one.
bool Reader::id(JsonType type, std::string* text, TreePlace place, std::string& into) {
    if (!expect(type, JsonType::String, place, "\"id\"")) {
        return false;
    }
    if (!is_valid_id(*text)) {
        report(
            std::move(place), [&] { return here(); },
            "an id must be 1 to 256 characters with no spaces or control characters");
        return false;
    }
    into = std::move(*text);
    return true;
}

// A page id, kept when it is one; whether another node has it is known once all are read.
void Reader::page(JsonType type, std::string* text) {
    if (!expect(type, JsonType::String, at_node(NodeCheck::Page), "\"page\"")) {
        return;
    }
    if (!is_page_id(*text)) {
        report(
            at_node(NodeCheck::Page), [&] { return here(); },
            "a page id is lower-case letters, digits and hyphens, in segments joined by \"/\"");
        return;
    }
    node().node->page_id = std::move(*text);
}

void Reader::kind(JsonType type, std::string* text) {
    if (!expect(type, JsonType::String, at_node(NodeCheck::Kind), "\"kind\"")) {
        return;
    }
    for (NodeKind k : kinds) {
        if (kind_name(k) == *text) {
            node().kind = k;
            return;
        }
    }
    std::vector<std::string_view> known;
    for (NodeKind k : kinds) {
        known.push_back(kind_name(k));
    }
    std::string hint = case_hint(*text, known);
    report(
        at_node(NodeCheck::Kind), [&] { return here(); },
        "unknown kind \"" + excerpt(*text) + "\"" +
            (hint.empty() ? " (one of group, screen, page, bar, list, button, text)" : hint));
}

void Reader::controller_class(JsonType type, std::string* text) {
    if (!expect(type, JsonType::String, at_controller(ControllerCheck::Class), "\"class\"")) {
        return;
    }
    controller().type = classes_.find(*text);
    if (controller().type != nullptr) {
        return;
    }
    std::vector<std::string_view> known;
    for (const ControllerClass* c : classes_.classes()) {
        known.push_back(c->name);
    }
    report(
        at_controller(ControllerCheck::UnknownClass), [&] { return here(); },
        "unknown controller class \"" + excerpt(*text) + "\"" + case_hint(*text, known));
}

Role Reader::member(std::vector<SceneParts::Member>& members, JsonType type, std::string* text) {
    SceneParts::Member& added = members.emplace_back();
    added.field = top().key;
    added.type = type;
    if (text != nullptr) {
        added.value = std::move(*text);
    }
    return Role::Skip;
}

Role Reader::pair(JsonType type) {
    SceneParts::Pair& added = node().button->pairs.emplace_back();
    if (type != JsonType::Array) {
        added.well_formed = false;
        return Role::Skip;
    }
    return Role::Pair;
}

void Reader::pair_part(JsonType type, std::string* text) {
    SceneParts::Pair& pair = node().button->pairs.back();
    ++pair.parts;
    if (type != JsonType::String || pair.parts > 2) {
        pair.well_formed = false;
        return;
    }
    (pair.parts == 1 ? pair.controller : pair.handler) = std::move(*text);
}

Role Reader::block(JsonType type) {
    block_ = Block{};
    block_index_ = top().index;
    block_type_keys_ = 0;
    block_problem_.reset();
    rows_failed_ = false;
    return expect(type, JsonType::Object, {node().visit, NodeCheck::Content, block_index_},
                  "a content block")
               ? Role::Block
               : Role::Skip;
}

Role Reader::text_block(JsonType type, std::string* text) {
    const std::string& name = top().key;
    if (type != JsonType::String) {
        block_problem(BlockCheck::Value, here(),
                      wrong_type("a " + name + " block", JsonType::String, type));
        return Role::Skip;
    }
    for (const auto& [block_name, block_type] : text_blocks) {
        if (block_name == name) {
            block_.type = block_type;
        }
    }
    block_.text = std::move(*text);
    return Role::Skip;
}

Role Reader::rows_block(JsonType type) {
    block_.type = top().key == "table" ? Block::Type::Table : Block::Type::Legend;
    if (type != JsonType::Array) {
        rows_fail(here(), wrong_type("its rows", JsonType::Array, type));
        return Role::Skip;
    }
    return Role::Rows;
}

Role Reader::row(JsonType type) {
    if (rows_failed_) {
        return Role::Skip;  // a block's rows report their first problem only
    }
    if (type != JsonType::Array) {
        rows_fail(here(), wrong_type("a row", JsonType::Array, type));
        return Role::Skip;
    }
    row_.clear();
    return Role::Row;
}

void Reader::cell(JsonType type, std::string* text) {
    if (rows_failed_) {
        return;
    }
    if (type != JsonType::String) {
        rows_fail(here(), wrong_type("a cell", JsonType::String, type));
        return;
    }
    row_.push_back(std::move(*text));
}

}  // namespace

SceneRead read_scene(std::string_view text, const ClassRegistry& classes,
                     const SceneLimits& limits) {
    SceneRead read;
    Reader reader(text, classes, limits, read);
    const char* begin = text.data();
    bool parsed = json::sax_parse(begin, begin + text.size(), &reader);
    // The parser takes a NUL byte for the end of the text, and would accept a scene with
    // anything after one: refuse it, unless the text went wrong before it.
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos && (parsed || reader.stopped_at() > nul)) {
        read.stop = Diagnostic{line_and_column(text, nul + 1),
                               "a NUL byte, which JSON text cannot hold (in a string it is "
                               "written \\u0000)"};
    }
    return read;
}

}  // namespace formulary
