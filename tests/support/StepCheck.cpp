#include "tests/support/StepCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/ControllerHarness.h"

namespace formulary::testing {

Steps one_of(const std::vector<std::string>& group, const std::vector<std::string>& shown) {
    Steps steps;
    for (const std::string& field : group) {
        steps.emplace_back(field, std::find(shown.begin(), shown.end(), field) != shown.end());
    }
    return steps;
}

Steps hidden(const std::vector<std::string>& group) {
    return one_of(group, {});
}

Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void expect_steps(std::string_view class_name, std::string_view handler, const Steps& steps) {
    SCOPED_TRACE(std::string(class_name) + "." + std::string(handler));
    std::set<std::string> named;
    for (const auto& step : steps) {
        named.insert(step.first);
    }

    for (bool initial : {false, true}) {
        ControllerHarness h(class_name, {.panels_active = initial});
        h.run(handler);
        for (const auto& [field, value] : h.flags()) {
            bool expected = initial;
            for (const auto& step : steps) {
                expected = step.first == field ? step.second : expected;
            }
            EXPECT_EQ(value, expected)
                << "field " << field << ", panels starting " << (initial ? "shown" : "hidden");
        }
        EXPECT_TRUE(h.take_log().empty());
    }

    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::string& failing = steps[k].first;
        for (bool initial : {false, true}) {
            SCOPED_TRACE("unbound " + failing + (initial ? ", panels shown" : ", panels hidden"));
            ControllerHarness h(class_name, {.unbound = {failing}, .panels_active = initial});
            h.run(handler);
            for (const auto& [field, value] : h.flags()) {
                bool expected = initial;
                for (std::size_t i = 0; i < k; ++i) {
                    expected = steps[i].first == field ? steps[i].second : expected;
                }
                EXPECT_EQ(value, expected) << "field " << field;
            }
            auto log = h.take_log();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].rfind("error: ", 0), 0u) << log[0];
            EXPECT_NE(log[0].find(std::string(class_name) + "." + std::string(handler)),
                      std::string::npos)
                << log[0];
            EXPECT_NE(log[0].find("\"" + failing + "\""), std::string::npos) << log[0];
        }
    }

    std::set<std::string> others;
    ControllerHarness probe(class_name);
    for (const std::string& field : probe.field_names()) {
        if (!named.count(field)) {
            others.insert(field);
        }
    }
    ControllerHarness h(class_name, {.unbound = others, .panels_active = true});
    h.run(handler);
    EXPECT_TRUE(h.take_log().empty()) << "a field the steps do not name was used";
}

}  // namespace formulary::testing
