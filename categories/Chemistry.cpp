#include "categories/Chemistry.h"

namespace formulary {
namespace {

using C = Chemistry;

constexpr ReferenceField chemistry_references[] = {
    reference<&C::one>("one"),     reference<&C::two>("two"),
    reference<&C::three>("three"), reference<&C::four>("four"),
    reference<&C::five>("five"),   reference<&C::six>("six"),
    reference<&C::seven>("seven"), reference<&C::MainPanl>("MainPanl"),
};

constexpr HandlerEntry chemistry_handlers[] = {
    handler<&C::BackToMainMenu>("BackToMainMenu"),
    handler<&C::One_Btn>("One_Btn"),
    handler<&C::Two_Btn>("Two_Btn"),
    handler<&C::Three_Btn>("Three_Btn"),
    handler<&C::Four_Btn>("Four_Btn"),
    handler<&C::Five_Btn>("Five_Btn"),
    handler<&C::six_Btn>("six_Btn"),
    handler<&C::seven_Btn>("seven_Btn"),
};

}  // namespace

const ControllerClass Chemistry::binding{
    .name = "Chemistry",
    .references = chemistry_references,
    .handlers = chemistry_handlers,
    .create = binding_detail::create<Chemistry>,
};

}  // namespace formulary
