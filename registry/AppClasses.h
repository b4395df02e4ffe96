#pragma once

#include "framework/ClassRegistry.h"

namespace formulary {

// Every controller class of the app, by the name a scene gives it.
const ClassRegistry& app_classes();

}  // namespace formulary
