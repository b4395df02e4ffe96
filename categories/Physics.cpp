#include "categories/Physics.h"

namespace formulary {
namespace {

using P = Physics;

constexpr ReferenceField physics_references[] = {
    reference<&P::one>("one"),
    reference<&P::two>("two"),
    reference<&P::three>("three"),
    reference<&P::four>("four"),
    reference<&P::five>("five"),
    reference<&P::six>("six"),
    reference<&P::seven>("seven"),
    reference<&P::MainPanl>("MainPanl"),
    reference<&P::UprScrollerPannel>("UprScrollerPannel"),
    reference<&P::HomeMenuPanl>("HomeMenuPanl"),
    reference<&P::AlgebraPannel>("AlgebraPannel"),
    reference<&P::GeometryPannel>("GeometryPannel"),
    reference<&P::TrigonometryPannel>("TrigonometryPannel"),
    reference<&P::DifferentialCalculasPannl>("DifferentialCalculasPannl"),
    reference<&P::IntegralCalculas>("IntegralCalculas"),
    reference<&P::MultivariableCalculasPannel>("MultivariableCalculasPannel"),
    reference<&P::PropbabilityAndStatisticsPabnnel>("PropbabilityAndStatisticsPabnnel"),
};

constexpr HandlerEntry physics_handlers[] = {
    handler<&P::BackToHomeMenu>("BackToHomeMenu"),
    handler<&P::BackToMainMenu>("BackToMainMenu"),
    handler<&P::AlgebraButton>("AlgebraButton"),
    handler<&P::GeometryButton>("GeometryButton"),
    handler<&P::TrigonometryButton>("TrigonometryButton"),
    handler<&P::DifferentialCalculasButton>("DifferentialCalculasButton"),
    handler<&P::IntegralCalculasButton>("IntegralCalculasButton"),
    handler<&P::MultivariableCalculasButton>("MultivariableCalculasButton"),
    handler<&P::PropbabilityAndStatisticsButton>("PropbabilityAndStatisticsButton"),
    handler<&P::LinearAlgebraButton>("LinearAlgebraButton"),
    handler<&P::DifferentialEquationButton>("DifferentialEquationButton"),
    handler<&P::FourierSeriesButton>("FourierSeriesButton"),
    handler<&P::DiscreteMathematicsButton>("DiscreteMathematicsButton"),
    handler<&P::BetaAndGamaButton>("BetaAndGamaButton"),
    handler<&P::One_Btn>("One_Btn"),
    handler<&P::Two_Btn>("Two_Btn"),
    handler<&P::Three_Btn>("Three_Btn"),
    handler<&P::Four_Btn>("Four_Btn"),
    handler<&P::Five_Btn>("Five_Btn"),
    handler<&P::six_Btn>("six_Btn"),
    handler<&P::seven_Btn>("seven_Btn"),
};

}  // namespace

const ControllerClass Physics::binding{
    .name = "Physics",
    .references = physics_references,
    .handlers = physics_handlers,
    .start_hook = StartHook::Declared,
    .create = binding_detail::create<Physics>,
};

}  // namespace formulary
