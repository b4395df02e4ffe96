#pragma once

#include <array>

#include "framework/ControllerClass.h"
#include "framework/PanelGroup.h"

namespace formulary {

// The chemistry category: seven numbered pages over its subject list. It only ever shows
// the subject list; going home is the home menu's business.
class Chemistry final : public ScreenController {
public:
    PanelRef one;
    PanelRef two;
    PanelRef three;
    PanelRef four;
    PanelRef five;
    PanelRef six;
    PanelRef seven;
    PanelRef MainPanl;

    // The subject list comes up first, before any page is hidden.
    void BackToMainMenu() {
        show(MainPanl);
        hide_all(pages());
    }

    void One_Btn() { show_only(pages(), {&one}); }
    void Two_Btn() { show_only(pages(), {&two}); }
    void Three_Btn() { show_only(pages(), {&three}); }
    void Four_Btn() { show_only(pages(), {&four}); }
    void Five_Btn() { show_only(pages(), {&five}); }
    void six_Btn() { show_only(pages(), {&six}); }
    void seven_Btn() { show_only(pages(), {&seven}); }

    static const ControllerClass binding;

private:
    void OnStart() override {}

    std::array<const PanelRef*, 7> pages() const {
        return {&one, &two, &three, &four, &five, &six, &seven};
    }
};

}  // namespace formulary
