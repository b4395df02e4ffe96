#include "categories/Mathematics.h"

namespace formulary {
namespace {

using M = Mathematics;

constexpr ReferenceField mathematics_references[] = {
    reference<&M::one>("one"),
    reference<&M::two>("two"),
    reference<&M::three>("three"),
    reference<&M::four>("four"),
    reference<&M::five>("five"),
    reference<&M::six>("six"),
    reference<&M::seven>("seven"),
    reference<&M::eight>("eight"),
    reference<&M::nine>("nine"),
    reference<&M::ten>("ten"),
    reference<&M::Eleven>("Eleven"),
    reference<&M::Twelve>("Twelve"),
    reference<&M::MainPanl>("MainPanl"),
    reference<&M::UprScrollerPannel>("UprScrollerPannel"),
    reference<&M::HomeMenuPanl>("HomeMenuPanl"),
    reference<&M::AlgebraPannel>("AlgebraPannel"),
    reference<&M::GeometryPannel>("GeometryPannel"),
    reference<&M::TrigonometryPannel>("TrigonometryPannel"),
    reference<&M::DifferentialCalculasPannl>("DifferentialCalculasPannl"),
    reference<&M::IntegralCalculas>("IntegralCalculas"),
    reference<&M::MultivariableCalculasPannel>("MultivariableCalculasPannel"),
    reference<&M::PropbabilityAndStatisticsPabnnel>("PropbabilityAndStatisticsPabnnel"),
    reference<&M::LinearAlgebraPannel>("LinearAlgebraPannel"),
    reference<&M::DifferentialEquationPannel>("DifferentialEquationPannel"),
    reference<&M::FourierSeriesPannel>("FourierSeriesPannel"),
    reference<&M::DiscreteMathematicsPannel>("DiscreteMathematicsPannel"),
    reference<&M::BetaAndGamaPannel>("BetaAndGamaPannel"),
};

constexpr HandlerEntry mathematics_handlers[] = {
    handler<&M::BackToHomeMenu>("BackToHomeMenu"),
    handler<&M::BackToMainMenu>("BackToMainMenu"),
    handler<&M::AlgebraButton>("AlgebraButton"),
    handler<&M::GeometryButton>("GeometryButton"),
    handler<&M::TrigonometryButton>("TrigonometryButton"),
    handler<&M::DifferentialCalculasButton>("DifferentialCalculasButton"),
    handler<&M::IntegralCalculasButton>("IntegralCalculasButton"),
    handler<&M::MultivariableCalculasButton>("MultivariableCalculasButton"),
    handler<&M::PropbabilityAndStatisticsButton>("PropbabilityAndStatisticsButton"),
    handler<&M::LinearAlgebraButton>("LinearAlgebraButton"),
    handler<&M::DifferentialEquationButton>("DifferentialEquationButton"),
    handler<&M::FourierSeriesButton>("FourierSeriesButton"),
    handler<&M::DiscreteMathematicsButton>("DiscreteMathematicsButton"),
    handler<&M::BetaAndGamaButton>("BetaAndGamaButton"),
    handler<&M::One_Btn>("One_Btn"),
    handler<&M::Two_Btn>("Two_Btn"),
    handler<&M::Three_Btn>("Three_Btn"),
    handler<&M::Four_Btn>("Four_Btn"),
    handler<&M::Five_Btn>("Five_Btn"),
    handler<&M::six_Btn>("six_Btn"),
    handler<&M::seven_Btn>("seven_Btn"),
    handler<&M::Eight_Btn>("Eight_Btn"),
    handler<&M::Nine_Btn>("Nine_Btn"),
    handler<&M::Ten_Btn>("Ten_Btn"),
    handler<&M::Eleven_Btn>("Eleven_Btn"),
    handler<&M::Twelve_Btn>("Twelve_Btn"),
};

}  // namespace

const ControllerClass Mathematics::binding{
    .name = "Mathematics",
    .references = mathematics_references,
    .handlers = mathematics_handlers,
    .start_hook = StartHook::Declared,
    .create = binding_detail::create<Mathematics>,
};

}  // namespace formulary
