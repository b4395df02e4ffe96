#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/Storage.h"

namespace formulary {

// A list of page ids that a session keeps in its Storage: the favourites, the recent
// pages. Stored as text, a header line and then one page id a line. Nothing the store holds
// is lost: lines that are not page ids are reported and left out, and the text as it was is
// saved under KEY.corrupt before the list is written again; a store that cannot be read is
// never written over.
class KeptPages {
public:
    // `name` is what messages call the list ("favourites"); at most `capacity` ids are kept.
    KeptPages(std::string key, std::string name, std::size_t capacity);

    // Reads the list; a message when anything of it could not be read.
    std::optional<std::string> load(Storage& storage);
    // Writes the list; a message when it could not be written.
    std::optional<std::string> save(Storage& storage);

    const std::vector<std::string>& ids() const { return ids_; }
    // Read with damage that has not yet been written over (its text saved aside).
    bool damaged() const { return corrupt_original_.has_value(); }
    bool contains(std::string_view id) const;
    // Adds `id` at the end (a favourite) or moves it to the front (a recent page, the
    // oldest dropped past the capacity); false when nothing changed.
    bool add(std::string_view id);
    bool bring_to_front(std::string_view id);
    bool remove(std::string_view id);

private:
    std::string key_;
    std::string name_;
    std::size_t capacity_;
    std::vector<std::string> ids_;
    std::optional<std::string> corrupt_original_;  // to save aside before the first write
    bool unreadable_ = false;
};

}  // namespace formulary
