#include "home/General.h"

namespace formulary {
namespace {

constexpr ReferenceField general_references[] = {
    reference<&General::HomePannel>("HomePannel"),
    reference<&General::MainMenu>("MainMenu"),
};

constexpr HandlerEntry general_handlers[] = {
    handler<&General::BackToHome>("BackToHome"),
};

}  // namespace

const ControllerClass General::binding{
    .name = "General",
    .references = general_references,
    .handlers = general_handlers,
    .frame_hook = FrameHook::Declared,
    .create = binding_detail::create<General>,
};

}  // namespace formulary
