#include "topics/TopicRows.h"

namespace formulary {

// Every member instantiated once, here, whole.
template class TopicPageController<topic_rows::Algebra>;
template class TopicPageController<topic_rows::Geometry>;
template class TopicPageController<topic_rows::Trigonometry>;
template class TopicPageController<topic_rows::DifferentialCalculas>;
template class TopicPageController<topic_rows::IntegralCalculas>;
template class TopicPageController<topic_rows::MultivariableCalculas>;
template class TopicPageController<topic_rows::ProbabilityStatistics>;
template class TopicPageController<topic_rows::LinearAlgebra>;
template class TopicPageController<topic_rows::DifferentialEquation>;
template class TopicPageController<topic_rows::FourierSeries>;
template class TopicPageController<topic_rows::DiscreateMathematics>;
template class TopicPageController<topic_rows::BetaGamma>;
template class TopicPageController<topic_rows::Mechanics>;
template class TopicPageController<topic_rows::Waves>;
template class TopicPageController<topic_rows::Thermodynamics>;
template class TopicPageController<topic_rows::Electromagnetism>;
template class TopicPageController<topic_rows::Optics>;
template class TopicPageController<topic_rows::FluidMechanics>;
template class TopicPageController<topic_rows::ModernPhysics>;
template class TopicPageController<topic_rows::Electrochemistry>;
template class TopicPageController<topic_rows::Solutions>;
template class TopicPageController<topic_rows::Stoichiometry>;

}  // namespace formulary
