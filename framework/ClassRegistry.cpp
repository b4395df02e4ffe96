#include "framework/ClassRegistry.h"

#include <set>
#include <stdexcept>
#include <string>

namespace formulary {
namespace {

template <class Entry>
void refuse_duplicates(std::string_view class_name, std::string_view table,
                       std::span<const Entry> entries) {
    std::set<std::string_view> seen;
    for (const Entry& entry : entries) {
        if (!seen.insert(entry.name).second) {
            throw std::invalid_argument(std::string(class_name) + ": " + std::string(table) +
                                        " table names \"" + std::string(entry.name) + "\" twice");
        }
    }
}

}  // namespace

ClassRegistry::ClassRegistry(std::vector<const ControllerClass*> classes)
    : classes_(std::move(classes)) {
    std::set<std::string_view> names;
    for (const ControllerClass* c : classes_) {
        if (c == nullptr || c->create == nullptr) {
            throw std::invalid_argument("controller class without a factory");
        }
        if (!names.insert(c->name).second) {
            throw std::invalid_argument("two controller classes are named \"" +
                                        std::string(c->name) + "\"");
        }
        refuse_duplicates(c->name, "reference", c->references);
        refuse_duplicates(c->name, "text", c->texts);
        refuse_duplicates(c->name, "handler", c->handlers);
    }
}

const ControllerClass* ClassRegistry::find(std::string_view class_name) const {
    for (const ControllerClass* c : classes_) {
        if (c->name == class_name) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace formulary
