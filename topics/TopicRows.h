#pragma once

#include "topics/TopicPageController.h"

namespace formulary {
namespace topic_rows {

constexpr auto Algebra_menu = MenuReference::AlgebraMainMenuPannel;
constexpr auto Geometry_menu = MenuReference::GeometryMainMenuPannel;
constexpr auto Back = BackToMathematics::Declared;
constexpr auto NoBack = BackToMathematics::None;
constexpr auto Frame = FrameHook::Declared;
constexpr auto NoFrame = FrameHook::None;

// clang-format off
//                      class name               N   menu reference  K   BackToMathematics  frame hook
// Mathematics
inline constexpr TopicRow Algebra              {"Algebra",              20, Algebra_menu,  20, NoBack, Frame};
inline constexpr TopicRow Geometry             {"Geometry",             15, Geometry_menu, 15, NoBack, NoFrame};
inline constexpr TopicRow Trigonometry         {"Trigonometry",         19, Algebra_menu,  19, Back,   Frame};
inline constexpr TopicRow DifferentialCalculas {"DifferentialCalculas", 10, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow IntegralCalculas     {"IntegralCalculas",     10, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow MultivariableCalculas{"MultivariableCalculas",15, Geometry_menu, 15, NoBack, NoFrame};
inline constexpr TopicRow ProbabilityStatistics{"ProbabilityStatistics",19, Algebra_menu,  19, Back,   Frame};
inline constexpr TopicRow LinearAlgebra        {"LinearAlgebra",        22, Algebra_menu,  22, NoBack, Frame};
inline constexpr TopicRow DifferentialEquation {"DifferentialEquation",  9, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow FourierSeries        {"FourierSeries",        17, Algebra_menu,  19, Back,   Frame};
inline constexpr TopicRow DiscreateMathematics {"DiscreateMathematics",  9, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow BetaGamma            {"BetaGamma",             2, Geometry_menu,  2, NoBack, NoFrame};
// Physics
inline constexpr TopicRow Mechanics            {"Mechanics",            14, Geometry_menu, 14, NoBack, NoFrame};
inline constexpr TopicRow Waves                {"Waves",                 8, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow Thermodynamics       {"Thermodynamics",        7, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow Electromagnetism     {"Electromagnetism",     16, Algebra_menu,  19, Back,   Frame};
inline constexpr TopicRow Optics               {"Optics",                6, Geometry_menu, 10, NoBack, NoFrame};
inline constexpr TopicRow FluidMechanics       {"FluidMechanics",       11, Algebra_menu,  11, Back,   NoFrame};
inline constexpr TopicRow ModernPhysics        {"ModernPhysics",         5, Geometry_menu,  5, NoBack, NoFrame};
// Chemistry
inline constexpr TopicRow Electrochemistry     {"Electrochemistry",      2, Geometry_menu,  2, NoBack, NoFrame};
inline constexpr TopicRow Stoichiometry        {"Stoichiometry",         3, Geometry_menu,  5, NoBack, NoFrame};
// The one departure from the rule: five_Btn of Solutions hides one, two and three, not
// four, so four keeps whatever flag it had.
inline constexpr TopicRow Solutions            {"Solutions",             4, Geometry_menu,  5, NoBack, NoFrame,
                                                ShortSurplus{.handler = 5, .pages_hidden = 3}};
// clang-format on

}  // namespace topic_rows

using Algebra = TopicPageController<topic_rows::Algebra>;
using Geometry = TopicPageController<topic_rows::Geometry>;
using Trigonometry = TopicPageController<topic_rows::Trigonometry>;
using DifferentialCalculas = TopicPageController<topic_rows::DifferentialCalculas>;
using IntegralCalculas = TopicPageController<topic_rows::IntegralCalculas>;
using MultivariableCalculas = TopicPageController<topic_rows::MultivariableCalculas>;
using ProbabilityStatistics = TopicPageController<topic_rows::ProbabilityStatistics>;
using LinearAlgebra = TopicPageController<topic_rows::LinearAlgebra>;
using DifferentialEquation = TopicPageController<topic_rows::DifferentialEquation>;
using FourierSeries = TopicPageController<topic_rows::FourierSeries>;
using DiscreateMathematics = TopicPageController<topic_rows::DiscreateMathematics>;
using BetaGamma = TopicPageController<topic_rows::BetaGamma>;
using Mechanics = TopicPageController<topic_rows::Mechanics>;
using Waves = TopicPageController<topic_rows::Waves>;
using Thermodynamics = TopicPageController<topic_rows::Thermodynamics>;
using Electromagnetism = TopicPageController<topic_rows::Electromagnetism>;
using Optics = TopicPageController<topic_rows::Optics>;
using FluidMechanics = TopicPageController<topic_rows::FluidMechanics>;
using ModernPhysics = TopicPageController<topic_rows::ModernPhysics>;
using Electrochemistry = TopicPageController<topic_rows::Electrochemistry>;
using Solutions = TopicPageController<topic_rows::Solutions>;
using Stoichiometry = TopicPageController<topic_rows::Stoichiometry>;

}  // namespace formulary
