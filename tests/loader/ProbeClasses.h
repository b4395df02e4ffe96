#pragma once

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/ControllerClass.h"

namespace formulary::loader_test {

// A controller class with every kind of bindable field, so that each binding rule of the
// loader can be shown on one class. Its handlers only note that they ran.
class Probe final : public ScreenController {
public:
    PanelRef Target;
    PanelRef Other;
    std::string banner_id;
    std::string title;
    std::string ran;  // the handlers called, in order, each followed by ';'

    void Four_Btn() { ran += "Four_Btn;"; }
    void Back() { ran += "Back;"; }

    static const ControllerClass binding;
};

// A registry holding Probe only.
const ClassRegistry& probe_classes();

}  // namespace formulary::loader_test
