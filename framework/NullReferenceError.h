#pragma once

#include <stdexcept>

namespace formulary {

class PanelRef;

// Raised by a step whose panel reference the scene left unbound. It carries the reference
// itself, so whoever catches it can name the field through the controller's class table
// without the hot path storing any name.
class NullReferenceError : public std::logic_error {
public:
    explicit NullReferenceError(const PanelRef& reference)
        : std::logic_error("NullReferenceError: panel reference is not bound"),
          reference_(&reference) {}

    const PanelRef& reference() const noexcept { return *reference_; }

private:
    const PanelRef* reference_;
};

}  // namespace formulary
