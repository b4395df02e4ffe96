#include "home/CategoryMenu.h"

namespace formulary {
namespace {

template <class Menu>
constexpr ReferenceField menu_references[] = {
    reference<&Menu::MathematicsPannel>("MathematicsPannel"),
    reference<&Menu::ChemistryPannel>("ChemistryPannel"),
    reference<&Menu::PhysicsPannel>("PhysicsPannel"),
    reference<&Menu::UniversalConstantsPannel>("UniversalConstantsPannel"),
    reference<&Menu::GreekAlphabetsPannel>("GreekAlphabetsPannel"),
    reference<&Menu::MeasurementUnitsPannel>("MeasurementUnitsPannel"),
    reference<&Menu::UnitConversionPannel>("UnitConversionPannel"),
    reference<&Menu::InternationSystemPrefixesPannel>("InternationSystemPrefixesPannel"),
    reference<&Menu::HomeMenuPannel>("HomeMenuPannel"),
    reference<&Menu::UpperScrollerMenuPannel>("UpperScrollerMenuPannel"),
};

template <class Menu>
constexpr HandlerEntry menu_handlers[] = {
    handler<&Menu::OnStart>("OnStart"),
    handler<&Menu::MathematicsBtn>("MathematicsBtn"),
    handler<&Menu::ChemistryBtn>("ChemistryBtn"),
    handler<&Menu::PhysicsBtn>("PhysicsBtn"),
    handler<&Menu::UniversalConstantsBtn>("UniversalConstantsBtn"),
    handler<&Menu::GreekAlphabetsBtn>("GreekAlphabetsBtn"),
    handler<&Menu::MeasurementUnitsBtn>("MeasurementUnitsBtn"),
    handler<&Menu::UnitConversionBtn>("UnitConversionBtn"),
    handler<&Menu::InternationSystemPrefixesBtn>("InternationSystemPrefixesBtn"),
    handler<&Menu::BackToHomeMenu>("BackToHomeMenu"),
};

}  // namespace

template <>
const ControllerClass HomeMenu::binding{
    .name = "HomeMenu",
    .references = menu_references<HomeMenu>,
    .handlers = menu_handlers<HomeMenu>,
    .start_hook = StartHook::Declared,
    .create = binding_detail::create<HomeMenu>,
};

template <>
const ControllerClass MathematicsScroller::binding{
    .name = "MathematicsScroller",
    .references = menu_references<MathematicsScroller>,
    .handlers = menu_handlers<MathematicsScroller>,
    .create = binding_detail::create<MathematicsScroller>,
};

}  // namespace formulary
