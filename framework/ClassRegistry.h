#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "framework/ControllerClass.h"

namespace formulary {

// The controller classes a scene may name, looked up by exact class name at load time.
class ClassRegistry {
public:
    // Refuses, with std::invalid_argument, two classes of one name and a class whose
    // reference, text or handler table names one key twice: every scene would bind
    // ambiguously, so this is a programming error caught when the registry is made.
    explicit ClassRegistry(std::vector<const ControllerClass*> classes);

    const ControllerClass* find(std::string_view class_name) const;
    std::span<const ControllerClass* const> classes() const { return classes_; }

private:
    std::vector<const ControllerClass*> classes_;
};

}  // namespace formulary
