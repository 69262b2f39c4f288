#pragma once
// Files the game can always make again, kept between runs so that it need not: each file holds
// its kind, its key, a sum of what made it (the maker: the program, its fonts) and a sum of its
// bytes, and all of them are checked when it is read. A missing, damaged or stale file reads as
// nothing, and the caller makes the contents again and writes them back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

// A 64-bit sum of bytes, eight at a time, that the cache's files are checked by: it guards
// against damage and staleness, not against a forger.
struct Sum64 {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | p[i];
        mix(tail);
    }
    void mix(uint64_t w) {
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
};

// The file's contents, exactly `bytes` long, when `folder` holds one for this kind, key and
// maker that checks out; nothing otherwise (a FIFO or a device in its place is not opened).
std::optional<std::vector<uint8_t>> read_cache_file(const std::filesystem::path& folder,
                                                    uint64_t maker, std::string_view kind,
                                                    std::string_view key, size_t bytes);
// Writes the file whole or not at all (into a file of its own, then renamed over), making the
// folder when it is missing. False when it could not be written; the cache is only a saving, so
// callers go on without it.
bool write_cache_file(const std::filesystem::path& folder, uint64_t maker, std::string_view kind,
                      std::string_view key, std::span<const uint8_t> contents);

}  // namespace plat
