#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Content.h"

namespace formulary {

// The content blocks of one node. A scene read from JSON holds them as blocks; a compiled
// scene holds each node's blocks as they are stored, and decodes them the first time they
// are asked for, so that start-up costs nothing for pages no one opens.
class PageContent {
public:
    // Decodes stored blocks into `out`, once; false if what is stored is damaged.
    using Decode = std::function<bool(std::vector<Block>& out)>;

    PageContent() = default;

    // Blocks kept as stored: `count` of them, made by `decode` on first use.
    void store(std::size_t count, Decode decode);

    void push_back(Block block) { blocks_.push_back(std::move(block)); }

    // Known without decoding; damaged blocks still show (as the one note).
    bool empty() const { return decode_ ? count_ == 0 : blocks_.empty(); }
    std::size_t size() const { return blocks().size(); }

    // The blocks, decoded now if they were stored. Stored blocks that turn out damaged are
    // replaced by one note that says so, and `damaged` tells it.
    const std::vector<Block>& blocks() const;
    bool damaged() const { return damaged_; }

    const Block& operator[](std::size_t index) const { return blocks()[index]; }
    std::vector<Block>::const_iterator begin() const { return blocks().begin(); }
    std::vector<Block>::const_iterator end() const { return blocks().end(); }

private:
    mutable std::vector<Block> blocks_;
    mutable Decode decode_;  // empty once decoded
    mutable bool damaged_ = false;
    std::size_t count_ = 0;
};

}  // namespace formulary
