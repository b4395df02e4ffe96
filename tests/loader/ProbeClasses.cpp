#include "tests/loader/ProbeClasses.h"

namespace formulary::loader_test {
namespace {

constexpr ReferenceField probe_references[] = {
    reference<&Probe::Target>("Target"),
    reference<&Probe::Other>("Other"),
};

constexpr TextField probe_texts[] = {
    text<&Probe::banner_id>("banner_id"),
    text<&Probe::title>("title"),
};

constexpr HandlerEntry probe_handlers[] = {
    handler<&Probe::Four_Btn>("Four_Btn"),
    handler<&Probe::Back>("Back"),
};

}  // namespace

const ControllerClass Probe::binding{
    .name = "Probe",
    .references = probe_references,
    .handlers = probe_handlers,
    .texts = probe_texts,
    .create = binding_detail::create<Probe>,
};

const ClassRegistry& probe_classes() {
    static const ClassRegistry registry({&Probe::binding});
    return registry;
}

}  // namespace formulary::loader_test
