#include "framework/PanelRef.h"

namespace formulary {

void raise_unbound(const PanelRef& reference) {
    throw NullReferenceError(reference);
}

}  // namespace formulary
