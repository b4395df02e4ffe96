#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formulary {

// Little-endian numbers and length-prefixed strings, for the compiled scene.
class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_ += static_cast<char>(value); }
    void u32(std::uint32_t value) { put(value, 4); }
    void u64(std::uint64_t value) { put(value, 8); }
    void string(std::string_view text) {
        u32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
    }

    std::size_t size() const { return bytes_.size(); }
    std::string& bytes() { return bytes_; }

private:
    void put(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            bytes_ += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    }

    std::string bytes_;
};

// Reads what ByteWriter wrote. Reading past the end yields zeros and empty strings and
// leaves `ok` false for good, so that a reader checks once, at the end, instead of at every
// field: damaged input can make it read nonsense, never outside the bytes.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::uint64_t u64() { return get(8); }
    std::string_view string() {
        const std::size_t size = u32();
        if (size > bytes_.size() - at_) {
            ok_ = false;
            at_ = bytes_.size();
            return {};
        }
        std::string_view text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    // A count of items, each at least `least_bytes` long: one that the bytes left cannot
    // hold is damage, refused before anything is reserved for it.
    std::size_t count(std::size_t least_bytes) {
        const std::size_t n = u32();
        if (n > (bytes_.size() - at_) / least_bytes) {
            ok_ = false;
            at_ = bytes_.size();
            return 0;
        }
        return n;
    }

    bool ok() const { return ok_; }
    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t position() const { return at_; }

private:
    std::uint64_t get(int bytes) {
        if (static_cast<std::size_t>(bytes) > bytes_.size() - at_) {
            ok_ = false;
            at_ = bytes_.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        }
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// A 64-bit checksum of `bytes`, to tell damaged bytes from what was written (not a hostile
// file from ours). It reads eight bytes a step in four independent lanes, so that checking
// the tree at start-up costs a small fraction of reading it.
inline std::uint64_t checksum(std::string_view bytes) {
    constexpr std::uint64_t prime = 0x9e3779b97f4a7c15;
    auto word = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        }
        return value;
    };
    auto mix = [](std::uint64_t lane, std::uint64_t value) {
        lane = (lane ^ value) * prime;
        return lane ^ (lane >> 29);
    };
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            lanes[lane] = mix(lanes[lane], word(at + 8 * static_cast<std::size_t>(lane)));
        }
    }
    std::uint64_t sum = bytes.size();
    for (; at < bytes.size(); ++at) {
        sum = mix(sum, static_cast<unsigned char>(bytes[at]));
    }
    for (std::uint64_t lane : lanes) {
        sum = mix(sum, lane);
    }
    return sum;
}

}  // namespace formulary
