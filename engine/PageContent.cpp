#include "engine/PageContent.h"

namespace formulary {

void PageContent::store(std::size_t count, Decode decode) {
    blocks_.clear();
    count_ = count;
    decode_ = std::move(decode);
    damaged_ = false;
}

const std::vector<Block>& PageContent::blocks() const {
    if (decode_) {
        Decode decode = std::move(decode_);
        decode_ = nullptr;
        if (!decode(blocks_) || blocks_.size() != count_) {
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
