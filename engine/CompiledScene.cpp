// The compiled scene. Contents:
//   - the header: magic, version, the build's stamp, the sizes and checksum of the tree;
//   - writing: the tree section (nodes, controllers, buttons), then every node's blocks;
//   - reading: the header checked, the tree made and bound, each node's blocks left as
//     stored, to be decoded by PageContent on first use.
//
// Layout (numbers little-endian; a string is a u32 length and its bytes):
//   header   magic, u32 version, u64 stamp, u64 tree bytes, u64 tree checksum,
//            u64 content bytes
//   tree     u32 nodes, u32 controllers, then each node in document order:
//              id, page id, u8 kind, u8 flags (active, base, button), u32 parent + 1 (0: the
//              root), title, u32 blocks, u64 content offset, u32 content bytes,
//              u64 content checksum,
//              u32 controllers, each: id, class, u32 refs (field, u32 node),
//                                     u32 texts (field, value),
//              with a button: label, u32 pairs (u32 controller, handler)
//   content  each node's blocks: u8 type, text, u32 rows (u32 cells, each a string),
//            source, check

#include "engine/CompiledScene.h"

#include <unordered_map>

#include "engine/ByteStream.h"
#include "engine/SceneNames.h"

namespace formulary {
namespace {

constexpr std::uint32_t format_version = 1;
constexpr std::size_t header_bytes = compiled_scene_magic.size() + 4 + 8 * 4;

enum Flags : std::uint8_t { Active = 1, Base = 2, HasButton = 4 };

// What the build that reads a compiled scene must share with the one that wrote it: the
// format, and the controller classes with every field and handler, which the tree names.
std::uint64_t build_stamp(const ClassRegistry& classes) {
    std::string names = "formulary compiled scene " + std::to_string(format_version);
    for (const ControllerClass* type : classes.classes()) {
        names.append("\n").append(type->name);
        for (const ReferenceField& field : type->references) {
            names.append(" r:").append(field.name);
        }
        for (const TextField& field : type->texts) {
            names.append(" t:").append(field.name);
        }
        for (const HandlerEntry& handler : type->handlers) {
            names.append(" h:").append(handler.name);
        }
    }
    return checksum(names);
}

void write_blocks(ByteWriter& out, const PageContent& content) {
    for (const Block& block : content) {
        out.u8(static_cast<std::uint8_t>(block.type));
        out.string(block.text);
        out.u32(static_cast<std::uint32_t>(block.rows.size()));
        for (const auto& row : block.rows) {
            out.u32(static_cast<std::uint32_t>(row.size()));
            for (const std::string& cell : row) {
                out.string(cell);
            }
        }
        out.string(block.source);
        out.string(block.check);
    }
}

// The fewest bytes a block takes: its type and four empty strings or counts.
constexpr std::size_t least_block_bytes = 1 + 4 * 4;

bool read_blocks(std::string_view bytes, std::size_t count, std::vector<Block>& out) {
    if (count > bytes.size() / least_block_bytes) {
        return false;
    }
    ByteReader in(bytes);
    out.reserve(count);
    for (std::size_t b = 0; b < count && in.ok(); ++b) {
        Block block;
        const std::uint8_t type = in.u8();
        if (type > static_cast<std::uint8_t>(Block::Type::Note)) {
            return false;
        }
        block.type = static_cast<Block::Type>(type);
        block.text = in.string();
        block.rows.resize(in.count(4));
        for (auto& row : block.rows) {
            row.resize(in.count(4));
            for (std::string& cell : row) {
                cell = in.string();
            }
        }
        block.source = in.string();
        block.check = in.string();
        out.push_back(std::move(block));
    }
    return in.ok() && in.at_end();
}

// The compiled scene's file, from which each node's blocks are read when first asked for.
class FileBlocks final : public BlockSource {
public:
    FileBlocks(std::shared_ptr<const ReadableFile> file, std::size_t content_start)
        : file_(std::move(file)), content_start_(content_start) {}

    bool read(const StoredBlocks& stored, std::vector<Block>& out) const override {
        std::string bytes(stored.bytes, '\0');
        return file_->read_at(content_start_ + stored.offset, bytes) &&
               checksum(bytes) == stored.sum && read_blocks(bytes, stored.count, out);
    }

private:
    std::shared_ptr<const ReadableFile> file_;
    std::size_t content_start_;
};

}  // namespace

std::string compile_scene(const Scene& scene, const ClassRegistry& classes) {
    std::unordered_map<const Panel*, std::uint32_t> node_index;
    for (const auto& node : scene.nodes()) {
        node_index.emplace(node.get(), static_cast<std::uint32_t>(node_index.size()));
    }
    std::unordered_map<const ControllerRecord*, std::uint32_t> controller_index;
    ByteWriter tree;
    ByteWriter content;
    tree.u32(static_cast<std::uint32_t>(scene.nodes().size()));
    tree.u32(static_cast<std::uint32_t>(scene.controllers().size()));
    for (const auto& node : scene.nodes()) {
        for (const ControllerRecord* record : node->controllers) {
            controller_index.emplace(record, static_cast<std::uint32_t>(controller_index.size()));
        }
    }
    for (const auto& node : scene.nodes()) {
        tree.string(node->id);
        tree.string(node->page_id);
        tree.u8(static_cast<std::uint8_t>(node->kind));
        tree.u8((node->is_active() ? Active : 0) | (node->base ? Base : 0) |
                (node->button ? HasButton : 0));
        tree.u32(node->parent == nullptr ? 0 : node_index.at(node->parent) + 1);
        tree.string(node->title);
        const std::size_t start = content.size();
        write_blocks(content, node->content);
        tree.u32(static_cast<std::uint32_t>(node->content.size()));
        tree.u64(start);
        tree.u32(static_cast<std::uint32_t>(content.size() - start));
        tree.u64(checksum(std::string_view(content.bytes()).substr(start)));
        tree.u32(static_cast<std::uint32_t>(node->controllers.size()));
        for (const ControllerRecord* record : node->controllers) {
            tree.string(record->id);
            tree.string(record->type->name);
            ScreenController& instance = *record->instance;
            std::vector<std::pair<std::string_view, std::uint32_t>> refs;
            for (const ReferenceField& field : record->type->references) {
                if (const Panel* target = field.get(instance).target()) {
                    refs.emplace_back(field.name, node_index.at(target));
                }
            }
            tree.u32(static_cast<std::uint32_t>(refs.size()));
            for (const auto& [field, target] : refs) {
                tree.string(field);
                tree.u32(target);
            }
            tree.u32(static_cast<std::uint32_t>(record->type->texts.size()));
            for (const TextField& field : record->type->texts) {
                tree.string(field.name);
                tree.string(field.get(instance));
            }
        }
        if (node->button) {
            tree.string(node->button->label);
            tree.u32(static_cast<std::uint32_t>(node->button->on_press.size()));
            for (const Binding& binding : node->button->on_press) {
                tree.u32(controller_index.at(binding.target));
                tree.string(binding.handler->name);
            }
        }
    }
    ByteWriter file;
    file.bytes() = compiled_scene_magic;
    file.u32(format_version);
    file.u64(build_stamp(classes));
    file.u64(tree.size());
    file.u64(checksum(tree.bytes()));
    file.u64(content.size());
    return file.bytes() + tree.bytes() + content.bytes();
}

namespace {

// Makes the scene of a tree section whose checksum held. The checksum tells damage from
// what was written, not a hostile file from ours, so every count, index and name is
// checked all the same: nothing read can reach outside the bytes or the scene.
class TreeReader {
public:
    TreeReader(std::string_view tree, std::shared_ptr<const ReadableFile> file,
               std::size_t content_start, std::size_t content_bytes, const ClassRegistry& classes)
        : in_(tree),
          blocks_(std::make_shared<FileBlocks>(std::move(file), content_start)),
          content_bytes_(content_bytes),
          classes_(classes) {}

    // The scene, or what is wrong with the tree.
    std::unique_ptr<Scene> read(std::string& problem) {
        const std::size_t node_count = in_.count(24);
        const std::size_t controller_count = in_.count(16);
        scene_ = std::make_unique<Scene>();
        scene_->reserve(node_count, controller_count);
        nodes_.reserve(node_count);
        for (std::size_t i = 0; i < node_count && problem.empty(); ++i) {
            read_node(i, problem);
        }
        if (problem.empty() && !in_.at_end()) {
            problem = "its tree has bytes past its last node";
        }
        if (problem.empty() && controllers_.size() != controller_count) {
            problem = "its tree holds another number of controllers than it says";
        }
        for (const auto& [reference, target] : refs_) {
            if (!problem.empty()) {
                break;
            }
            if (target >= nodes_.size()) {
                problem = "a panel reference names a node past its last";
                break;
            }
            reference->bind(nodes_[target]);
        }
        for (const PendingPairs& pending : pairs_) {
            if (!problem.empty()) {
                break;
            }
            bind_pairs(pending, problem);
        }
        return problem.empty() ? std::move(scene_) : nullptr;
    }

private:
    struct PendingPairs {
        Node* node;
        std::vector<std::pair<std::uint32_t, std::string_view>> pairs;
    };

    void read_node(std::size_t index, std::string& problem) {
        std::string_view id = in_.string();
        std::string_view page = in_.string();
        const std::uint8_t kind = in_.u8();
        const std::uint8_t flags = in_.u8();
        const std::uint32_t parent = in_.u32();
        // What a JSON scene's loader makes sure of, made sure of again: the ids that
        // messages and look-ups rely on are valid and unique.
        if (!in_.ok() || kind > static_cast<std::uint8_t>(NodeKind::Text) ||
            (index == 0) != (parent == 0) || parent > index || !is_valid_id(id) ||
            scene_->find_node(id) != nullptr ||
            (!page.empty() && (!is_page_id(page) || scene_->find_page(page) != nullptr))) {
            problem = "its node " + std::to_string(index) + " is damaged";
            return;
        }
        auto node = std::make_unique<Node>(std::string(id), (flags & Active) != 0);
        node->page_id = page;
        node->kind = static_cast<NodeKind>(kind);
        node->base = (flags & Base) != 0;
        node->title = in_.string();
        if (parent != 0) {
            node->parent = nodes_[parent - 1];
            node->parent->children.push_back(node.get());
        }
        StoredBlocks stored;
        stored.count = in_.u32();
        stored.offset = in_.u64();
        stored.bytes = in_.u32();
        stored.sum = in_.u64();
        if (stored.offset > content_bytes_ || stored.bytes > content_bytes_ - stored.offset) {
            problem = "the content of its node " + std::to_string(index) + " is past its end";
            return;
        }
        if (stored.count > 0) {
            node->content.store(blocks_, stored);
        }
        Node& added = scene_->add_node(std::move(node));
        nodes_.push_back(&added);
        const std::size_t controllers = in_.count(16);
        for (std::size_t c = 0; c < controllers && problem.empty(); ++c) {
            read_controller(added, problem);
        }
        if ((flags & HasButton) != 0 && problem.empty()) {
            added.button.emplace();
            added.button->label = in_.string();
            PendingPairs pending{&added, {}};
            const std::size_t pairs = in_.count(8);
            for (std::size_t p = 0; p < pairs; ++p) {
                const std::uint32_t target = in_.u32();
                pending.pairs.emplace_back(target, in_.string());
            }
            pairs_.push_back(std::move(pending));
        }
        if (problem.empty() && !in_.ok()) {
            problem = "its node " + std::to_string(index) + " is damaged";
        }
    }

    void read_controller(Node& owner, std::string& problem) {
        std::string_view id = in_.string();
        std::string_view class_name = in_.string();
        const ControllerClass* type = classes_.find(class_name);
        if (type == nullptr) {
            problem = "it names a controller class this build does not have";
            return;
        }
        if (!is_valid_id(id) || scene_->find_controller(id) != nullptr) {
            problem = "a controller's id is no valid, unique id";
            return;
        }
        auto record = std::make_unique<ControllerRecord>();
        record->id = id;
        record->type = type;
        record->instance = type->create();
        record->node = &owner;
        ControllerRecord& added = scene_->add_controller(std::move(record));
        owner.controllers.push_back(&added);
        controllers_.push_back(&added);
        const std::size_t refs = in_.count(8);
        for (std::size_t r = 0; r < refs; ++r) {
            const ReferenceField* field = type->find_reference(in_.string());
            const std::uint32_t target = in_.u32();
            if (field == nullptr) {
                problem = "it names a panel reference its class does not have";
                return;
            }
            refs_.push_back({&field->get(*added.instance), target});
        }
        const std::size_t texts = in_.count(8);
        for (std::size_t t = 0; t < texts; ++t) {
            const TextField* field = type->find_text(in_.string());
            std::string_view value = in_.string();
            if (field == nullptr) {
                problem = "it names a text field its class does not have";
                return;
            }
            field->get(*added.instance) = value;
        }
    }

    void bind_pairs(const PendingPairs& pending, std::string& problem) {
        for (const auto& [target, handler_name] : pending.pairs) {
            if (target >= controllers_.size()) {
                problem = "a button names a controller past its last";
                return;
            }
            ControllerRecord* record = controllers_[target];
            const HandlerEntry* handler = record->type->find_handler(handler_name);
            if (handler == nullptr) {
                problem = "a button names a handler its class does not have";
                return;
            }
            pending.node->button->on_press.push_back({record, handler->call, handler, record->id});
        }
    }

    ByteReader in_;
    std::shared_ptr<const BlockSource> blocks_;
    std::size_t content_bytes_;
    const ClassRegistry& classes_;
    std::unique_ptr<Scene> scene_;
    std::vector<Node*> nodes_;
    std::vector<ControllerRecord*> controllers_;
    // References and pairs may name nodes and controllers read later, so they wait here
    // until the whole tree is read.
    std::vector<std::pair<PanelRef*, std::uint32_t>> refs_;
    std::vector<PendingPairs> pairs_;
};

}  // namespace

Result<std::unique_ptr<Scene>> load_compiled_scene(std::shared_ptr<const ReadableFile> file,
                                                   const std::string& where,
                                                   const ClassRegistry& classes,
                                                   std::size_t max_tree_bytes) {
    auto refused = [&](const std::string& what) {
        return std::vector<Diagnostic>{{where, "the compiled scene " + what}};
    };
    auto damaged = [&](const std::string& what) {
        return refused("is damaged: " + what + "; build it again with build-scene");
    };
    std::string header(header_bytes, '\0');
    if (file->size() < header_bytes || !file->read_at(0, header)) {
        return damaged("it ends within its header");
    }
    ByteReader in(std::string_view(header).substr(compiled_scene_magic.size()));
    const std::uint32_t version = in.u32();
    if (version != format_version) {
        return refused("is of format " + std::to_string(version) + ", and this build reads " +
                       std::to_string(format_version) + "; build it again with build-scene");
    }
    if (in.u64() != build_stamp(classes)) {
        return refused(
            "was made by another build, whose controller classes differ from this one's; "
            "build it again with build-scene");
    }
    const std::uint64_t tree_bytes = in.u64();
    const std::uint64_t tree_sum = in.u64();
    const std::uint64_t content_bytes = in.u64();
    if (tree_bytes > max_tree_bytes) {
        return refused("has a tree of " + std::to_string(tree_bytes) +
                       " bytes, more than the limit of " + std::to_string(max_tree_bytes));
    }
    const std::uint64_t said = header_bytes + tree_bytes + content_bytes;
    if (tree_bytes > file->size() || content_bytes > file->size() || said != file->size()) {
        const bool shorter = file->size() < said;
        return damaged("it is " +
                       std::to_string(shorter ? said - file->size() : file->size() - said) +
                       " bytes " + (shorter ? "shorter" : "longer") + " than its header says");
    }
    std::string tree(tree_bytes, '\0');
    if (!file->read_at(header_bytes, tree)) {
        return damaged("its tree cannot be read");
    }
    if (checksum(tree) != tree_sum) {
        return damaged("its tree does not match its checksum");
    }
    TreeReader reader(tree, file, header_bytes + tree_bytes, content_bytes, classes);
    std::string problem;
    std::unique_ptr<Scene> scene = reader.read(problem);
    if (!scene) {
        return damaged(problem);
    }
    return scene;
}

}  // namespace formulary
