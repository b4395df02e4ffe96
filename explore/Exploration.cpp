#include "explore/Exploration.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>

#include "engine/Layout.h"
#include "engine/Trial.h"

namespace formulary {
namespace {

std::vector<std::string> ids(const std::vector<const Node*>& path) {
    std::vector<std::string> out;
    for (const Node* node : path) {
        out.push_back(node->id);
    }
    return out;
}

bool is_inside(const Node& inner, const Node& outer) {
    for (const Node* n = &inner; n != nullptr; n = n->parent) {
        if (n == &outer) {
            return true;
        }
    }
    return false;
}

// The screens that may be left over beneath another, in draw order: all but base screens.
std::vector<const Node*> screens_but_base(const Engine& engine) {
    std::vector<const Node*> screens;
    engine.for_each_node([&](const Node& node) {
        if (is_covering(node.kind) && !node.base) {
            screens.push_back(&node);
        }
    });
    return screens;
}

// Two visible screens of which neither lies inside the other: the earlier one is left
// over beneath the later, and would show through when that one closes.
std::pair<const Node*, const Node*> screens_at_once(const std::vector<const Node*>& screens) {
    std::vector<const Node*> shown;
    for (const Node* screen : screens) {
        if (screen->is_visible()) {
            shown.push_back(screen);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (!is_inside(*shown[j], *shown[i]) && !is_inside(*shown[i], *shown[j])) {
                return {shown[i], shown[j]};
            }
        }
    }
    return {nullptr, nullptr};
}

std::string amount_of_memory(std::size_t bytes) {
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB"
                                 : std::to_string(bytes) + " bytes";
}

std::string amount_of_time(std::chrono::milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

// Where a search that a budget stopped short ended, and what that leaves unchecked.
std::string incompleteness(const StateSpace& space, const SearchBudget& budget) {
    std::string out = "incomplete: " + std::to_string(space.size()) +
                      (space.size() == 1 ? " state" : " states") + " explored";
    switch (space.stopped_by()) {
        case StateSpace::Limit::None:
            return {};
        case StateSpace::Limit::States:
            out += ", as many as the search may find";
            break;
        case StateSpace::Limit::Memory:
            out += " before the search held more than " + amount_of_memory(budget.max_bytes);
            break;
        case StateSpace::Limit::Time:
            out += " before its time of " + amount_of_time(budget.max_time) + " ran out";
            break;
    }
    return out + "; ways home and pages no path reaches are not checked";
}

}  // namespace

ExplorationReport explore_scene(Engine& engine, const SearchBudget& budget) {
    StateSpace space(engine, budget);
    BufferLog unused;
    Trial looking(engine, unused);
    ExplorationReport report;
    report.states = space.size();
    report.presses = space.presses();
    report.incomplete = incompleteness(space, budget);
    if (!report.incomplete.empty()) {
        report.findings.push_back({report.incomplete, {}});
    }

    space.enter(0);
    const Node* home = top_screen(engine);
    const std::vector<const Node*> screens = screens_but_base(engine);

    // Which states reach home: a backwards search over the presses found.
    std::vector<std::vector<std::size_t>> into(space.size());
    std::vector<bool> at_home(space.size());
    std::set<const Node*> tops;
    std::set<const Node*> pressed;
    for (std::size_t s = 0; s < space.size(); ++s) {
        space.enter(s);
        const Node* top = top_screen(engine);
        at_home[s] = top == home;
        tops.insert(top);
        auto path = [&] { return ids(space.path_to(s)); };
        if (top == nullptr) {
            report.findings.push_back({"no screen is shown", path()});
        }
        auto [under, over] = screens_at_once(screens);
        if (under != nullptr) {
            report.findings.push_back(
                {"two screens at once: \"" + over->id + "\" over \"" + under->id + "\"", path()});
        }
        for (const StateSpace::Edge& edge : space.edges(s)) {
            into[edge.to].push_back(s);
            pressed.insert(edge.button);
            for (const std::string& line : edge.log) {
                auto to_edge = space.path_to(s);
                to_edge.push_back(edge.button);
                report.findings.push_back(
                    {"pressing \"" + edge.button->id + "\" logs: " + line, ids(to_edge)});
            }
        }
    }
    engine.for_each_node([&](const Node& node) {
        if (node.button && !pressed.count(&node)) {
            report.never_pressable.push_back(&node);
        }
    });
    if (!space.complete()) {
        return report;
    }

    std::vector<bool> reaches_home = at_home;
    std::deque<std::size_t> queue;
    for (std::size_t s = 0; s < space.size(); ++s) {
        if (at_home[s]) {
            queue.push_back(s);
        }
    }
    while (!queue.empty()) {
        std::size_t s = queue.front();
        queue.pop_front();
        for (std::size_t from : into[s]) {
            if (!reaches_home[from]) {
                reaches_home[from] = true;
                queue.push_back(from);
            }
        }
    }
    for (std::size_t s = 0; s < space.size(); ++s) {
        if (!reaches_home[s]) {
            report.findings.push_back({"home cannot be reached from here", ids(space.path_to(s))});
        }
    }

    engine.for_each_node([&](const Node& node) {
        if (node.kind == NodeKind::Page && !tops.count(&node)) {
            report.findings.push_back({"no path reaches the page \"" + node.id + "\"", {}});
        }
    });
    return report;
}

std::string describe(const Finding& finding) {
    std::string out = finding.what;
    if (!finding.path.empty()) {
        out += " (after pressing";
        for (const std::string& id : finding.path) {
            out += " " + id;
        }
        out += ")";
    }
    return out;
}

}  // namespace formulary
