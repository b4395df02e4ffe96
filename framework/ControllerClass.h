#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/PanelRef.h"
#include "framework/ScreenController.h"

namespace formulary {

// What a controller class publishes for binding: its name, its fields by exact name in
// declared order, and its handlers by exact name. The scene binds by these names only, so
// they are kept exactly as the screens call them, odd spellings included.

using ReferenceAccess = PanelRef& (*)(ScreenController&);
using TextAccess = std::string& (*)(ScreenController&);
using Handler = void (*)(ScreenController&);

struct ReferenceField {
    std::string_view name;
    ReferenceAccess get;
};

struct TextField {
    std::string_view name;
    TextAccess get;
};

struct HandlerEntry {
    std::string_view name;
    Handler call;
};

// Whether the class gives its start hook or frame hook a body. A hook without one changes
// nothing, so whether it has run is no part of the scene's state.
enum class StartHook { None, Declared };
enum class FrameHook { None, Declared };

struct ControllerClass {
    std::string_view name;
    std::span<const ReferenceField> references = {};
    std::span<const HandlerEntry> handlers = {};
    std::span<const TextField> texts = {};
    StartHook start_hook = StartHook::None;
    FrameHook frame_hook = FrameHook::None;
    std::unique_ptr<ScreenController> (*create)() = nullptr;

    const ReferenceField* find_reference(std::string_view field) const;
    const HandlerEntry* find_handler(std::string_view handler) const;
    const TextField* find_text(std::string_view field) const;

    // The declared name of a reference of `controller`, for error reports; empty if the
    // reference is none of this class's fields.
    std::string_view name_of(ScreenController& controller, const PanelRef& reference) const;
};

namespace binding_detail {

template <class T>
struct member_class;
template <class T, class M>
struct member_class<M T::*> {
    using type = T;
};

template <auto Field>
PanelRef& access_reference(ScreenController& controller) {
    using Class = typename member_class<decltype(Field)>::type;
    return static_cast<Class&>(controller).*Field;
}

template <auto Field>
std::string& access_text(ScreenController& controller) {
    using Class = typename member_class<decltype(Field)>::type;
    return static_cast<Class&>(controller).*Field;
}

template <auto Method>
void invoke(ScreenController& controller) {
    using Class = typename member_class<decltype(Method)>::type;
    (static_cast<Class&>(controller).*Method)();
}

template <class T>
std::unique_ptr<ScreenController> create() {
    return std::make_unique<T>();
}

}  // namespace binding_detail

// Table entries, written as (name, member) pairs next to the class they describe.
template <auto Field>
constexpr ReferenceField reference(std::string_view name) {
    return {name, &binding_detail::access_reference<Field>};
}

template <auto Field>
constexpr TextField text(std::string_view name) {
    return {name, &binding_detail::access_text<Field>};
}

template <auto Method>
constexpr HandlerEntry handler(std::string_view name) {
    return {name, &binding_detail::invoke<Method>};
}

}  // namespace formulary
