#include "engine/LoadProblems.h"

#include <algorithm>
#include <tuple>

namespace formulary {

bool TreePlace::operator<(const TreePlace& other) const {
    return std::tie(node, check, item, controller_check, key) <
           std::tie(other.node, other.check, other.item, other.controller_check, other.key);
}

bool ProblemList::wants(const TreePlace& place) const {
    return tree_.size() < most_ || place < tree_.back().first;
}

void ProblemList::add(TreePlace place, Diagnostic problem) {
    if (!wants(place)) {
        return;
    }
    // After any problem of the same place, so that one check's problems keep their order.
    auto at =
        std::upper_bound(tree_.begin(), tree_.end(), place,
                         [](const TreePlace& p, const auto& entry) { return p < entry.first; });
    tree_.insert(at, {std::move(place), std::move(problem)});
    if (tree_.size() > most_) {
        tree_.pop_back();
    }
}

void ProblemList::add_binding(Diagnostic problem) {
    if (!full()) {
        bindings_.push_back(std::move(problem));
    }
}

std::vector<Diagnostic> ProblemList::take() && {
    std::vector<Diagnostic> all;
    for (auto& [place, problem] : tree_) {
        all.push_back(std::move(problem));
    }
    for (Diagnostic& problem : bindings_) {
        if (all.size() == most_) {
            break;
        }
        all.push_back(std::move(problem));
    }
    return all;
}

}  // namespace formulary
