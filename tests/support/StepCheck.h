#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formulary::testing {

// A handler's steps as its screen describes them: which field is set to which flag, in
// order. `true` shows, `false` hides.
using Steps = std::vector<std::pair<std::string, bool>>;

// Checks everything a step list promises about `handler` of `class_name`, through a scene:
// from all-shown and all-hidden panels, the named fields end up with their values and no
// other field changes; and with the field of step k unbound, steps before k are in force,
// step k and the rest are not, and the log holds one error naming the class, the handler
// and the field. Unbinding every field the list does not name changes nothing.
void expect_steps(std::string_view class_name, std::string_view handler, const Steps& steps);

// Steps over `group` in order: the fields in `shown` shown, the others hidden.
Steps one_of(const std::vector<std::string>& group, const std::vector<std::string>& shown);
Steps hidden(const std::vector<std::string>& group);
Steps operator+(Steps a, const Steps& b);

}  // namespace formulary::testing
