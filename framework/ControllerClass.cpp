#include "framework/ControllerClass.h"

namespace formulary {
namespace {

template <class Entry>
const Entry* find_by_name(std::span<const Entry> entries, std::string_view name) {
    for (const Entry& entry : entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

const ReferenceField* ControllerClass::find_reference(std::string_view field) const {
    return find_by_name(references, field);
}

const HandlerEntry* ControllerClass::find_handler(std::string_view handler) const {
    return find_by_name(handlers, handler);
}

const TextField* ControllerClass::find_text(std::string_view field) const {
    return find_by_name(texts, field);
}

std::string_view ControllerClass::name_of(ScreenController& controller,
                                          const PanelRef& reference) const {
    for (const ReferenceField& field : references) {
        if (&field.get(controller) == &reference) {
            return field.name;
        }
    }
    return {};
}

}  // namespace formulary
