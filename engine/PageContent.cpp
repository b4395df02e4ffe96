#include "engine/PageContent.h"

namespace formulary {

void PageContent::store(std::shared_ptr<const BlockSource> source, StoredBlocks stored) {
    blocks_.clear();
    source_ = std::move(source);
    stored_ = stored;
    damaged_ = false;
}

const std::vector<Block>& PageContent::blocks() const {
    if (source_) {
        std::shared_ptr<const BlockSource> source = std::move(source_);
        if (!source->read(stored_, blocks_) || blocks_.size() != stored_.count) {
            damaged_ = true;
            blocks_.assign(1, Block{.type = Block::Type::Note,
                                    .text = "This page's content is damaged in the compiled "
                                            "scene; build the scene again.",
                                    .rows = {},
                                    .source = {},
                                    .check = {}});
        }
    }
    return blocks_;
}

}  // namespace formulary
