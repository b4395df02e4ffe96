#include "registry/AppClasses.h"

#include "home/CategoryMenu.h"
#include "home/General.h"

namespace formulary {

const ClassRegistry& app_classes() {
    static const ClassRegistry registry({
        &HomeMenu::binding,
        &MathematicsScroller::binding,
        &General::binding,
    });
    return registry;
}

}  // namespace formulary
