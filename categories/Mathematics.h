#pragma once

#include <array>

#include "framework/ControllerClass.h"
#include "framework/PanelGroup.h"

namespace formulary {

// The mathematics category: its subject list, twelve subject panels and twelve numbered
// pages, and the way in from and back out to the home menu.
class Mathematics final : public ScreenController {
public:
    PanelRef one;
    PanelRef two;
    PanelRef three;
    PanelRef four;
    PanelRef five;
    PanelRef six;
    PanelRef seven;
    PanelRef eight;
    PanelRef nine;
    PanelRef ten;
    PanelRef Eleven;
    PanelRef Twelve;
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
    PanelRef LinearAlgebraPannel;
    PanelRef DifferentialEquationPannel;
    PanelRef FourierSeriesPannel;
    PanelRef DiscreteMathematicsPannel;
    PanelRef BetaAndGamaPannel;

    void BackToHomeMenu() {
        show(HomeMenuPanl);
        hide(MainPanl);
        hide(UprScrollerPannel);
    }

    // Brings up the subject list from the home menu as well as from a subject.
    void BackToMainMenu() {
        show(MainPanl);
        show(UprScrollerPannel);
        hide(HomeMenuPanl);
        hide_all(subjects());
    }

    // Algebra and geometry leave the category bar as it was; the other subjects hide it.
    void AlgebraButton() { show_only(subjects(), {&AlgebraPannel}); }
    void GeometryButton() { show_only(subjects(), {&GeometryPannel}); }
    void TrigonometryButton() { open_subject({&TrigonometryPannel}); }
    void DifferentialCalculasButton() { open_subject({&DifferentialCalculasPannl}); }
    void IntegralCalculasButton() { open_subject({&IntegralCalculas}); }
    void MultivariableCalculasButton() { open_subject({&MultivariableCalculasPannel}); }
    void PropbabilityAndStatisticsButton() { open_subject({&PropbabilityAndStatisticsPabnnel}); }
    void LinearAlgebraButton() { open_subject({&LinearAlgebraPannel}); }
    void DifferentialEquationButton() { open_subject({&DifferentialEquationPannel}); }
    void FourierSeriesButton() { open_subject({&FourierSeriesPannel}); }
    void DiscreteMathematicsButton() { open_subject({&DiscreteMathematicsPannel}); }
    // Shows two subject panels: discrete mathematics as well as beta and gamma.
    void BetaAndGamaButton() { open_subject({&DiscreteMathematicsPannel, &BetaAndGamaPannel}); }

    void One_Btn() { show_only(pages(), {&one}); }
    void Two_Btn() { show_only(pages(), {&two}); }
    void Three_Btn() { show_only(pages(), {&three}); }
    void Four_Btn() { show_only(pages(), {&four}); }
    void Five_Btn() { show_only(pages(), {&five}); }
    void six_Btn() { show_only(pages(), {&six}); }
    void seven_Btn() { show_only(pages(), {&seven}); }
    void Eight_Btn() { show_only(pages(), {&eight}); }
    void Nine_Btn() { show_only(pages(), {&nine}); }
    void Ten_Btn() { show_only(pages(), {&ten}); }
    void Eleven_Btn() { show_only(pages(), {&Eleven}); }
    void Twelve_Btn() { show_only(pages(), {&Twelve}); }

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

    std::array<const PanelRef*, 12> subjects() const {
        return {&AlgebraPannel,
                &GeometryPannel,
                &TrigonometryPannel,
                &DifferentialCalculasPannl,
                &IntegralCalculas,
                &MultivariableCalculasPannel,
                &PropbabilityAndStatisticsPabnnel,
                &LinearAlgebraPannel,
                &DifferentialEquationPannel,
                &FourierSeriesPannel,
                &DiscreteMathematicsPannel,
                &BetaAndGamaPannel};
    }

    std::array<const PanelRef*, 12> pages() const {
        return {&one,   &two,   &three, &four, &five,   &six,
                &seven, &eight, &nine,  &ten,  &Eleven, &Twelve};
    }
};

}  // namespace formulary
