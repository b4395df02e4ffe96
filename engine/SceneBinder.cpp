#include "engine/SceneBinder.h"

#include <algorithm>
#include <optional>
#include <span>

#include "engine/Quoting.h"
#include "engine/SceneNames.h"

namespace formulary {
namespace {

// The pointer to the member `key` of the object at `pointer`.
std::string below(std::string pointer, std::string_view key) {
    pointer += '/';
    pointer += pointer_step(key);
    return pointer;
}

// Members in byte order of their fields, as the problems of one object are listed.
void sort_by_field(std::vector<SceneParts::Member>& members) {
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.field < b.field; });
}

class Binder {
public:
    Binder(SceneParts& parts, ProblemList& problems)
        : parts_(parts), problems_(problems), scene_(std::make_unique<Scene>()) {}

    // Once the list of problems is full, the scene is refused with what it lists: binding
    // on would only make problems no one sees, so binding stops there.
    std::unique_ptr<Scene> bind() {
        built_.reserve(parts_.nodes.size());
        std::size_t controllers = 0;
        for (const SceneParts::ReadNode& read : parts_.nodes) {
            controllers += read.controllers.size();
        }
        scene_->reserve(parts_.nodes.size(), controllers);
        for (std::size_t i = 0; i < parts_.nodes.size(); ++i) {
            add_node(i);
        }
        for (const Created& created : created_) {
            bind_references(created);
            bind_texts(created);
        }
        for (std::size_t i = 0; i < parts_.nodes.size() && !problems_.full(); ++i) {
            if (parts_.nodes[i].button) {
                bind_button(i);
            }
        }
        return std::move(scene_);
    }

private:
    struct Created {
        ControllerRecord* record;
        SceneParts::Controller* read;
        std::size_t node;
    };

    // Made only for a problem, as every pointer is.
    std::string pointer(std::size_t node, const SceneParts::Controller& controller) const {
        return parts_.pointer(node) + "/controllers/" + std::to_string(controller.index);
    }

    void add_node(std::size_t index) {
        SceneParts::ReadNode& read = parts_.nodes[index];
        if (read.id_is_valid && scene_->find_node(read.node->id) != nullptr) {
            TreePlace place{read.visit, NodeCheck::DuplicateId};
            if (problems_.wants(place)) {
                problems_.add(std::move(place),
                              {parts_.pointer(index) + "/id",
                               "duplicate node id \"" + excerpt(read.node->id) + "\""});
            }
        }
        const std::string& page = read.node->page_id;
        if (!page.empty() && scene_->find_page(page) != nullptr) {
            TreePlace place{read.visit, NodeCheck::Page};
            if (problems_.wants(place)) {
                problems_.add(std::move(place), {parts_.pointer(index) + "/page",
                                                 "duplicate page id \"" + excerpt(page) + "\""});
            }
        }
        built_.push_back(&scene_->add_node(std::move(read.node)));
        for (SceneParts::Controller& controller : read.controllers) {
            create(controller, index);
        }
    }

    void create(SceneParts::Controller& read, std::size_t node) {
        if (!read.id_is_valid || read.type == nullptr) {
            return;
        }
        if (scene_->find_controller(read.id) != nullptr) {
            TreePlace place{parts_.nodes[node].visit, NodeCheck::Controllers, read.index,
                            ControllerCheck::DuplicateId};
            if (problems_.wants(place)) {
                problems_.add(std::move(place),
                              {pointer(node, read) + "/id",
                               "duplicate controller id \"" + excerpt(read.id) + "\""});
            }
            return;
        }
        Node& owner = *built_[node];
        auto record = std::make_unique<ControllerRecord>();
        record->id = read.id;
        record->type = read.type;
        record->instance = read.type->create();
        record->node = &owner;
        ControllerRecord& added = scene_->add_controller(std::move(record));
        owner.controllers.push_back(&added);
        created_.push_back({&added, &read, node});
    }

    // The members of a controller's "refs" or "values" (`key`): each names one of
    // `fields` of its class, given to `bind` with the member, which says what is wrong with
    // the member's value, if anything.
    template <class Field, class Bind>
    void bind_members(const Created& created, std::string_view key,
                      const std::optional<JsonType>& refused,
                      std::vector<SceneParts::Member>& members, std::span<const Field> fields,
                      std::string_view field_kind, Bind bind) {
        auto at = [&](std::optional<std::string_view> field = std::nullopt) {
            std::string at = pointer(created.node, *created.read) + "/" + std::string(key);
            return field ? below(std::move(at), *field) : at;
        };
        if (refused) {
            std::string named = "\"";
            named.append(key).append("\"");
            problems_.add_binding({at(), wrong_type(named, JsonType::Object, *refused)});
            return;
        }
        if (problems_.full()) {
            return;
        }
        sort_by_field(members);
        for (SceneParts::Member& member : members) {
            if (problems_.full()) {
                return;
            }
            auto field = std::find_if(fields.begin(), fields.end(),
                                      [&](const Field& f) { return f.name == member.field; });
            if (field == fields.end()) {
                std::vector<std::string_view> known;
                for (const Field& f : fields) {
                    known.push_back(f.name);
                }
                problems_.add_binding(
                    {at(member.field), "class \"" + std::string(created.read->type->name) +
                                           "\" has no " + std::string(field_kind) + " \"" +
                                           excerpt(member.field) + "\"" +
                                           case_hint(member.field, known)});
            } else if (std::optional<std::string> problem = bind(*field, member)) {
                problems_.add_binding({at(member.field), std::move(*problem)});
            }
        }
    }

    void bind_references(const Created& created) {
        SceneParts::Controller& read = *created.read;
        ScreenController& instance = *created.record->instance;
        bind_members(created, "refs", read.refs_refused, read.refs, read.type->references,
                     "panel reference",
                     [&](const ReferenceField& field,
                         const SceneParts::Member& ref) -> std::optional<std::string> {
                         if (ref.type != JsonType::String) {
                             return wrong_type("a panel reference", JsonType::String, ref.type);
                         }
                         Node* target = scene_->find_node(ref.value);
                         if (target == nullptr) {
                             return "no node has the id \"" + excerpt(ref.value) + "\"";
                         }
                         field.get(instance).bind(target);
                         return std::nullopt;
                     });
    }

    void bind_texts(const Created& created) {
        SceneParts::Controller& read = *created.read;
        ScreenController& instance = *created.record->instance;
        bind_members(
            created, "values", read.values_refused, read.values, read.type->texts, "text field",
            [&](const TextField& field, SceneParts::Member& value) -> std::optional<std::string> {
                if (value.type != JsonType::String) {
                    return wrong_type("a text value", JsonType::String, value.type);
                }
                field.get(instance) = std::move(value.value);
                return std::nullopt;
            });
    }

    void bind_button(std::size_t node) {
        SceneParts::Button& read = *parts_.nodes[node].button;
        Button& button = *built_[node]->button;
        auto at = [&](const std::string& rest) { return parts_.pointer(node) + "/button" + rest; };
        std::sort(read.unknown_keys.begin(), read.unknown_keys.end());
        for (const std::string& key : read.unknown_keys) {
            problems_.add_binding({below(at(""), key), "unknown key \"" + excerpt(key) + "\"" +
                                                           case_hint(key, button_keys)});
        }
        if (read.label_refused) {
            problems_.add_binding(
                {at("/label"), wrong_type("\"label\"", JsonType::String, *read.label_refused)});
        }
        if (read.on_press_refused) {
            problems_.add_binding({at("/onPress"), wrong_type("\"onPress\"", JsonType::Array,
                                                              *read.on_press_refused)});
        }
        for (std::size_t i = 0; i < read.pairs.size() && !problems_.full(); ++i) {
            const SceneParts::Pair& pair = read.pairs[i];
            auto pair_at = [&](const char* below) {
                return at("/onPress/" + std::to_string(i) + below);
            };
            if (!pair.well_formed) {
                problems_.add_binding(
                    {pair_at(""), "a pair must be [\"controller-id\", \"HandlerName\"]"});
                continue;
            }
            ControllerRecord* target = scene_->find_controller(pair.controller);
            if (target == nullptr) {
                problems_.add_binding({pair_at("/0"), "no controller has the id \"" +
                                                          excerpt(pair.controller) + "\""});
                continue;
            }
            const HandlerEntry* handler = target->type->find_handler(pair.handler);
            if (handler == nullptr) {
                std::vector<std::string_view> known;
                for (const HandlerEntry& h : target->type->handlers) {
                    known.push_back(h.name);
                }
                problems_.add_binding({pair_at("/1"), "class \"" + std::string(target->type->name) +
                                                          "\" offers no handler \"" +
                                                          excerpt(pair.handler) + "\"" +
                                                          case_hint(pair.handler, known)});
                continue;
            }
            button.on_press.push_back({target, handler->call, handler, pair.controller});
        }
    }

    SceneParts& parts_;
    ProblemList& problems_;
    std::unique_ptr<Scene> scene_;
    std::vector<Node*> built_;  // the nodes of `parts_`, once in the scene
    std::vector<Created> created_;
};

}  // namespace

std::unique_ptr<Scene> bind_scene(SceneParts& parts, ProblemList& problems) {
    return Binder(parts, problems).bind();
}

}  // namespace formulary
