#pragma once

#include "framework/ControllerClass.h"

namespace formulary {

// A return button's controller: shows one panel and hides another.
class General final : public ScreenController {
public:
    PanelRef HomePannel;
    PanelRef MainMenu;

    void BackToHome() {
        show(HomePannel);
        hide(MainMenu);
    }

    static const ControllerClass binding;

private:
    void OnFrame() override {}
};

}  // namespace formulary
