#pragma once

#include <stdexcept>
#include <string>

namespace formulary {

class PanelRef;

// Raised by a step that finds nothing where it needs something: most often a panel
// reference the scene left unbound. For a reference it carries the reference itself, so
// whoever catches it can name the field through the controller's class table without the
// hot path storing any name; for anything else it carries a description.
class NullReferenceError : public std::logic_error {
public:
    explicit NullReferenceError(const PanelRef& reference)
        : std::logic_error("NullReferenceError: panel reference is not bound"),
          reference_(&reference) {}

    explicit NullReferenceError(const std::string& what_is_missing)
        : std::logic_error("NullReferenceError: " + what_is_missing + " is missing"),
          reference_(nullptr) {}

    // The unbound reference, or null when something other than a reference was missing.
    const PanelRef* reference() const noexcept { return reference_; }

private:
    const PanelRef* reference_;
};

}  // namespace formulary
