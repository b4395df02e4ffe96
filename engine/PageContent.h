#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Content.h"

namespace formulary {

// Where a compiled scene keeps one node's blocks: a range of its file and the range's
// checksum.
struct StoredBlocks {
    std::uint64_t offset = 0;
    std::uint32_t bytes = 0;
    std::uint32_t count = 0;
    std::uint64_t sum = 0;
};

// What reads stored blocks: a compiled scene's file, kept open for as long as a node
// needs it.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    // Reads, checks and decodes the blocks at `stored` into `out`; false if they are
    // damaged.
    virtual bool read(const StoredBlocks& stored, std::vector<Block>& out) const = 0;
};

// The content blocks of one node. A scene read from JSON holds them as blocks; a compiled
// scene holds each node's blocks as they are stored, and decodes them the first time they
// are asked for, so that start-up costs nothing for pages no one opens.
class PageContent {
public:
    PageContent() = default;

    // Blocks kept as stored in `source`, decoded on first use.
    void store(std::shared_ptr<const BlockSource> source, StoredBlocks stored);

    void push_back(Block block) { blocks_.push_back(std::move(block)); }

    // Known without decoding; damaged blocks still show (as the one note).
    bool empty() const { return source_ ? stored_.count == 0 : blocks_.empty(); }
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
    mutable std::shared_ptr<const BlockSource> source_;  // none once decoded
    StoredBlocks stored_;
    mutable bool damaged_ = false;
};

}  // namespace formulary
