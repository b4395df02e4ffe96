#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"

namespace formulary {

// What a state search may spend before it stops short: twenty independent switches make a
// million states, and a search must end anyway.
struct SearchBudget {
    std::size_t max_states = 500'000;
    // What the search holds (its states, the presses between them and what they logged),
    // counted as the memory it has taken; the search stops at the first press after the
    // count passes the budget.
    std::size_t max_bytes = std::size_t{512} << 20;
    std::chrono::milliseconds max_time = std::chrono::minutes(2);
};

// The states a reader can reach from where a scene stands, found breadth first: from each
// state, every button the reader can press is pressed as the reader presses it
// (engine/ReaderPress.h). The search runs on trial (engine/Trial.h): what its presses log
// is kept with each press, never in the reader's log, they reach no plug-in, and the engine
// is left exactly as it was.
class StateSpace {
public:
    struct Edge {
        const Node* button;
        std::size_t to;
        std::vector<std::string> log;  // what the press and its frame logged
    };
    using Goal = std::function<bool(const Engine&)>;
    // What stopped the search before it had seen every state.
    enum class Limit { None, States, Memory, Time };

    // Finds the states within `budget`; with a goal, stops at the first state found where
    // it holds, which then lies at the end of a shortest run of presses.
    StateSpace(Engine& engine, const SearchBudget& budget, const Goal& goal = {});
    // Bounded by the number of states, with the default memory and time budgets.
    StateSpace(Engine& engine, std::size_t max_states, const Goal& goal = {})
        : StateSpace(engine, SearchBudget{.max_states = max_states}, goal) {}
    // Its index looks rows up in the space itself, which therefore stays where it was made.
    StateSpace(const StateSpace&) = delete;
    StateSpace& operator=(const StateSpace&) = delete;

    std::size_t size() const { return parent_.size(); }
    // False when a budget stopped the search before every state was seen; then the states
    // found last may have had none or only some of their buttons pressed.
    bool complete() const { return stopped_by_ == Limit::None; }
    Limit stopped_by() const { return stopped_by_; }
    std::size_t presses() const { return presses_; }
    // What the search holds, as SearchBudget::max_bytes counts it.
    std::size_t bytes() const;
    // The state where the goal holds, if one was found.
    std::optional<std::size_t> goal() const { return goal_; }

    // The shortest run of presses from the start to state `index`.
    std::vector<const Node*> path_to(std::size_t index) const;
    std::span<const Edge> edges(std::size_t index) const;

    // Puts the engine in state `index`, to look at it; inside a Trial, so that looking
    // leaves no trace either.
    void enter(std::size_t index);

private:
    // A state is a row of bits: one per node's flag, then one per start mark that belongs
    // to the state (Engine::starts_in_state). Rows lie side by side in `rows_`, so that a
    // state costs its bits alone, and two are compared, hashed or told apart a word at a
    // time.
    struct RowHash {
        const StateSpace* space;
        std::size_t operator()(std::size_t index) const;
    };
    struct RowsEqual {
        const StateSpace* space;
        bool operator()(std::size_t a, std::size_t b) const;
    };
    struct EdgeRange {
        std::size_t first = 0;
        std::size_t count = 0;
    };

    const std::uint64_t* row(std::size_t index) const { return rows_.data() + index * words_; }
    // Appends a row holding the engine's state now.
    void append_row();
    // Writes the bits of `state` that differ from `now`, which the engine is known to hold.
    void write_changes(std::size_t state, std::size_t now);
    void write_bit(std::size_t bit, bool on);

    std::vector<Node*> nodes_;               // in the order of their bits
    std::vector<ControllerRecord*> starts_;  // the start marks that are state, after the nodes
    std::size_t words_ = 0;                  // per row
    std::vector<std::uint64_t> rows_;
    std::unordered_set<std::size_t, RowHash, RowsEqual> index_;
    std::vector<EdgeRange> edge_ranges_;
    std::vector<Edge> edges_;                                  // of each state in turn
    std::vector<std::pair<std::size_t, const Node*>> parent_;  // the press that found a state
    std::size_t log_bytes_ = 0;
    std::optional<std::size_t> goal_;
    Limit stopped_by_ = Limit::None;
    std::size_t presses_ = 0;
};

// The presses that take the scene from where it stands to the nearest state where `goal`
// holds (none when it holds already), or nothing if no such state is found within
// `budget`. Found on trial: the engine is left exactly as it was.
std::optional<std::vector<const Node*>> find_path(Engine& engine, const StateSpace::Goal& goal,
                                                  const SearchBudget& budget = SearchBudget{
                                                      .max_states = 200'000});
// Bounded by the number of states, with the default memory and time budgets.
std::optional<std::vector<const Node*>> find_path(Engine& engine, const StateSpace::Goal& goal,
                                                  std::size_t max_states);

}  // namespace formulary
