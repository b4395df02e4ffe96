// The state search: its rows of bits, the breadth-first walk over them within a budget, and
// what it holds.

#include "engine/StateSpace.h"

#include <bit>
#include <cstring>

#include "engine/Layout.h"
#include "engine/ReaderPress.h"
#include "engine/Trial.h"

namespace formulary {
namespace {

constexpr std::size_t bits_per_word = 64;

// An entry of the index as the standard library lays it out: the row number, its hash and
// the link to the next entry, in a block of its own.
constexpr std::size_t index_entry_bytes = 4 * sizeof(void*);

using Clock = std::chrono::steady_clock;

// Now and `time` later, or the end of time for a budget beyond it.
Clock::time_point deadline_after(std::chrono::milliseconds time) {
    const Clock::time_point now = Clock::now();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    return time < left ? now + time : Clock::time_point::max();
}

std::size_t bytes_of(const std::vector<std::string>& log) {
    std::size_t bytes = log.capacity() * sizeof(std::string);
    for (const std::string& line : log) {
        bytes += line.capacity() + 1;
    }
    return bytes;
}

}  // namespace

std::size_t StateSpace::RowHash::operator()(std::size_t index) const {
    const std::uint64_t* words = space->row(index);
    std::uint64_t hash = 0xcbf29ce484222325;
    for (std::size_t w = 0; w < space->words_; ++w) {
        hash = (hash ^ words[w]) * 0x100000001b3;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

bool StateSpace::RowsEqual::operator()(std::size_t a, std::size_t b) const {
    return std::memcmp(space->row(a), space->row(b), space->words_ * sizeof(std::uint64_t)) == 0;
}

StateSpace::StateSpace(Engine& engine, const SearchBudget& budget, const Goal& goal)
    : index_(0, RowHash{this}, RowsEqual{this}) {
    const Clock::time_point deadline = deadline_after(budget.max_time);
    BufferLog trial_log;
    Trial trial(engine, trial_log);
    engine.for_each_node([&](Node& node) {
        nodes_.push_back(&node);
        for (ControllerRecord* record : node.controllers) {
            if (Engine::starts_in_state(*record)) {
                starts_.push_back(record);
            }
        }
    });
    words_ = (nodes_.size() + starts_.size() + bits_per_word - 1) / bits_per_word;

    append_row();
    index_.insert(0);
    edge_ranges_.emplace_back();
    parent_.emplace_back(0, nullptr);
    if (goal && goal(engine)) {
        goal_ = 0;
        return;
    }
    // The row the engine holds: after each press it is the row just read of it.
    std::size_t engine_holds = 0;
    auto over_budget = [&] {
        if (bytes() > budget.max_bytes) {
            stopped_by_ = Limit::Memory;
        } else if (Clock::now() >= deadline) {
            stopped_by_ = Limit::Time;
        }
        return stopped_by_ != Limit::None;
    };
    for (std::size_t current = 0; current < size() && !goal_ && complete(); ++current) {
        write_changes(current, engine_holds);
        engine_holds = current;
        const std::vector<const Node*> buttons = pressable_buttons(engine);
        edge_ranges_[current].first = edges_.size();
        for (const Node* button : buttons) {
            if (over_budget()) {
                break;
            }
            write_changes(current, engine_holds);
            press_as_reader(engine, *button);
            ++presses_;
            append_row();
            const std::size_t read = size();
            auto [found, fresh] = index_.insert(read);
            if (!fresh) {
                rows_.resize(read * words_);
            } else if (read >= budget.max_states) {
                index_.erase(found);
                rows_.resize(read * words_);
                stopped_by_ = Limit::States;
                break;
            } else {
                edge_ranges_.emplace_back();
                parent_.emplace_back(current, button);
                if (goal && goal(engine)) {
                    goal_ = read;
                }
            }
            engine_holds = *found;
            edges_.push_back({button, *found, trial_log.take()});
            log_bytes_ += bytes_of(edges_.back().log);
            ++edge_ranges_[current].count;
            if (goal_) {
                break;
            }
        }
    }
}

void StateSpace::append_row() {
    const std::size_t start = rows_.size();
    rows_.resize(start + words_);
    std::uint64_t* words = rows_.data() + start;
    Node* const* nodes = nodes_.data();
    const std::size_t node_count = nodes_.size();
    for (std::size_t i = 0; i < node_count; ++i) {
        if (nodes[i]->is_active()) {
            words[i / bits_per_word] |= std::uint64_t{1} << (i % bits_per_word);
        }
    }
    for (std::size_t j = 0; j < starts_.size(); ++j) {
        const std::size_t bit = node_count + j;
        if (starts_[j]->started) {
            words[bit / bits_per_word] |= std::uint64_t{1} << (bit % bits_per_word);
        }
    }
}

void StateSpace::write_changes(std::size_t state, std::size_t now) {
    const std::uint64_t* to = row(state);
    const std::uint64_t* from = row(now);
    for (std::size_t w = 0; w < words_; ++w) {
        for (std::uint64_t differ = to[w] ^ from[w]; differ != 0; differ &= differ - 1) {
            const int bit = std::countr_zero(differ);
            write_bit(w * bits_per_word + bit, (to[w] >> bit) & 1);
        }
    }
}

void StateSpace::write_bit(std::size_t bit, bool on) {
    if (bit < nodes_.size()) {
        nodes_[bit]->set_active(on);
    } else {
        starts_[bit - nodes_.size()]->started = on;
    }
}

void StateSpace::enter(std::size_t index) {
    const std::uint64_t* words = row(index);
    for (std::size_t bit = 0; bit < nodes_.size() + starts_.size(); ++bit) {
        write_bit(bit, (words[bit / bits_per_word] >> (bit % bits_per_word)) & 1);
    }
}

std::size_t StateSpace::bytes() const {
    return rows_.capacity() * sizeof(std::uint64_t) + index_.bucket_count() * sizeof(void*) +
           index_.size() * index_entry_bytes + edge_ranges_.capacity() * sizeof(EdgeRange) +
           edges_.capacity() * sizeof(Edge) + parent_.capacity() * sizeof(parent_.front()) +
           log_bytes_;
}

std::span<const StateSpace::Edge> StateSpace::edges(std::size_t index) const {
    return {edges_.data() + edge_ranges_[index].first, edge_ranges_[index].count};
}

std::vector<const Node*> StateSpace::path_to(std::size_t index) const {
    std::vector<const Node*> path;
    for (std::size_t at = index; at != 0; at = parent_[at].first) {
        path.insert(path.begin(), parent_[at].second);
    }
    return path;
}

std::optional<std::vector<const Node*>> find_path(Engine& engine, const StateSpace::Goal& goal,
                                                  const SearchBudget& budget) {
    StateSpace space(engine, budget, goal);
    if (!space.goal()) {
        return std::nullopt;
    }
    return space.path_to(*space.goal());
}

std::optional<std::vector<const Node*>> find_path(Engine& engine, const StateSpace::Goal& goal,
                                                  std::size_t max_states) {
    return find_path(engine, goal, SearchBudget{.max_states = max_states});
}

}  // namespace formulary
