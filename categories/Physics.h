#pragma once

#include <array>

#include "framework/ControllerClass.h"
#include "framework/PanelGroup.h"

namespace formulary {

// The physics category: the shape of the mathematics screen with seven subject panels and
// seven numbered pages. It keeps all twelve subject handlers; the last five have no
// subject panel, so they hide every subject and show none.
class Physics final : public ScreenController {
public:
    PanelRef one;
    PanelRef two;
    PanelRef three;
    PanelRef four;
    PanelRef five;
    PanelRef six;
    PanelRef seven;
    PanelRef MainPanl;
    PanelRef UprScrollerPannel;
    PanelRef HomeMenuPanl;
    PanelRef AlgebraPannel;
    PanelRef GeometryPannel;
    PanelRef TrigonometryPannel;
    PanelRef DifferentialCalculasPannl;
    PanelRef IntegralCalculas;
    PanelRef MultivariableCalculasPannel;
    PanelRef PropbabilityAndStatisticsPabnnel;

    void BackToHomeMenu() {
        show(HomeMenuPanl);
        hide(MainPanl);
        hide(UprScrollerPannel);
    }

    void BackToMainMenu() {
        show(MainPanl);
        show(UprScrollerPannel);
        hide(HomeMenuPanl);
        hide_all(subjects());
    }

    // The first two subjects leave the category bar as it was; the others hide it.
    void AlgebraButton() { show_only(subjects(), {&AlgebraPannel}); }
    void GeometryButton() { show_only(subjects(), {&GeometryPannel}); }
    void TrigonometryButton() { open_subject({&TrigonometryPannel}); }
    void DifferentialCalculasButton() { open_subject({&DifferentialCalculasPannl}); }
    void IntegralCalculasButton() { open_subject({&IntegralCalculas}); }
    void MultivariableCalculasButton() { open_subject({&MultivariableCalculasPannel}); }
    void PropbabilityAndStatisticsButton() { open_subject({&PropbabilityAndStatisticsPabnnel}); }
    void LinearAlgebraButton() { open_subject({}); }
    void DifferentialEquationButton() { open_subject({}); }
    void FourierSeriesButton() { open_subject({}); }
    void DiscreteMathematicsButton() { open_subject({}); }
    void BetaAndGamaButton() { open_subject({}); }

    void One_Btn() { show_only(pages(), {&one}); }
    void Two_Btn() { show_only(pages(), {&two}); }
    void Three_Btn() { show_only(pages(), {&three}); }
    void Four_Btn() { show_only(pages(), {&four}); }
    void Five_Btn() { show_only(pages(), {&five}); }
    void six_Btn() { show_only(pages(), {&six}); }
    void seven_Btn() { show_only(pages(), {&seven}); }

    static const ControllerClass binding;

private:
    void OnStart() override {
        hide(HomeMenuPanl);
        show(MainPanl);
    }

    void open_subject(std::initializer_list<const PanelRef*> shown) {
        show_only(subjects(), shown);
        hide(UprScrollerPannel);
    }

    std::array<const PanelRef*, 7> subjects() const {
        return {&AlgebraPannel,
                &GeometryPannel,
                &TrigonometryPannel,
                &DifferentialCalculasPannl,
                &IntegralCalculas,
                &MultivariableCalculasPannel,
                &PropbabilityAndStatisticsPabnnel};
    }

    std::array<const PanelRef*, 7> pages() const {
        return {&one, &two, &three, &four, &five, &six, &seven};
    }
};

}  // namespace formulary
