#pragma once

#include <array>

#include "framework/ControllerClass.h"

namespace formulary {

// The home menu and the category bar share one screen: eight category panels, the home
// menu and the bar, and nine handlers that open a category or return home. The two
// classes differ only in their start hook, which both offer to buttons as "OnStart".
enum class MenuStart { ShowsHomeMenu, DoesNothing };

template <MenuStart Start>
class CategoryMenu final : public ScreenController {
public:
    PanelRef MathematicsPannel;
    PanelRef ChemistryPannel;
    PanelRef PhysicsPannel;
    PanelRef UniversalConstantsPannel;
    PanelRef GreekAlphabetsPannel;
    PanelRef MeasurementUnitsPannel;
    PanelRef UnitConversionPannel;
    PanelRef InternationSystemPrefixesPannel;
    PanelRef HomeMenuPannel;
    PanelRef UpperScrollerMenuPannel;

    void OnStart() override {
        if constexpr (Start == MenuStart::ShowsHomeMenu) {
            show(HomeMenuPannel);
            hide(UpperScrollerMenuPannel);
        }
    }

    void MathematicsBtn() { open(MathematicsPannel); }
    void ChemistryBtn() { open(ChemistryPannel); }
    void PhysicsBtn() { open(PhysicsPannel); }
    void UniversalConstantsBtn() { open(UniversalConstantsPannel); }
    void GreekAlphabetsBtn() { open(GreekAlphabetsPannel); }
    void MeasurementUnitsBtn() { open(MeasurementUnitsPannel); }
    void UnitConversionBtn() { open(UnitConversionPannel); }
    void InternationSystemPrefixesBtn() { open(InternationSystemPrefixesPannel); }

    // Closes the open category and the bar. The home menu keeps its own flag: it was never
    // hidden by this screen, and a screen that hid it shows it again on its own way out.
    void BackToHomeMenu() {
        for (const PanelRef* category : categories()) {
            hide(*category);
        }
        hide(UpperScrollerMenuPannel);
    }

    static const ControllerClass binding;

private:
    // The category panels in declared order, the order in which every handler sets them.
    std::array<const PanelRef*, 8> categories() const {
        return {&MathematicsPannel,    &ChemistryPannel,
                &PhysicsPannel,        &UniversalConstantsPannel,
                &GreekAlphabetsPannel, &MeasurementUnitsPannel,
                &UnitConversionPannel, &InternationSystemPrefixesPannel};
    }

    // Shows `chosen` and hides the other seven, then shows the bar.
    void open(const PanelRef& chosen) {
        for (const PanelRef* category : categories()) {
            category->set_active(category == &chosen);
        }
        show(UpperScrollerMenuPannel);
    }
};

using HomeMenu = CategoryMenu<MenuStart::ShowsHomeMenu>;
using MathematicsScroller = CategoryMenu<MenuStart::DoesNothing>;

template <>
const ControllerClass HomeMenu::binding;
template <>
const ControllerClass MathematicsScroller::binding;

}  // namespace formulary
