/*
 * Keeps each blob in a file named by a hash of its maker, kind and key, and returns it only if
 * everything recorded there agrees with the request. A file is a Head, then the name, then the
 * contents, in the machine's own byte order. Two names may hash to one file, so the whole name is
 * stored and compared, and a clash reads as a miss. Writing goes through a part file and a rename,
 * so a reader opens either the old file or the complete new one.
 */
#include "platform/device/cache_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/device/regular_file.h"

namespace plat {
namespace {

constexpr uint32_t kMagic = 0x31484341;  // "ACH1"

// Written to disk as it lies in memory: two 4-byte and three 8-byte fields, 32 bytes without gaps.
// A changed layout needs a new kMagic, or old files would be read into the wrong fields.
struct Head {
    uint32_t magic, name_bytes;  // name: the kind, a NUL, the key
    uint64_t maker, bytes, sum;
};

std::string name_of(std::string_view kind, std::string_view key) {
    std::string name(kind);
    // Keeps pairs apart that would otherwise join alike, such as "ab" with "c" and "a" with "bc".
    name += '\0';
    name += key;
    return name;
}

std::filesystem::path file_of(const std::filesystem::path& folder, uint64_t maker,
                              const std::string& name) {
    Sum64 s;
    s.mix(maker);
    s.bytes(name.data(), name.size());
    char file[40];
    std::snprintf(file, sizeof file, "%016llx.cache", static_cast<unsigned long long>(s.h));
    return folder / file;
}

bool read_all(int fd, void* to, size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before n bytes came, which counts as failure; a short read
        // just goes round again.
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const void* from, size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_cache_file(const std::filesystem::path& folder,
                                                    uint64_t maker, std::string_view kind,
                                                    std::string_view key, size_t bytes) {
    if (folder.empty()) return std::nullopt;
    const std::string name = name_of(kind, key);
    const int fd = open_regular_file(file_of(folder, maker, name), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<uint8_t>> out;
    Head head{};
    std::string stored(name.size(), '\0');
    std::vector<uint8_t> contents(bytes);
    char past_end = 0;
    // The order matters: the head is checked before the name and contents are read into buffers
    // sized from the request, not from the file. The last read must find the end, so a file with
    // extra bytes is refused.
    if (read_all(fd, &head, sizeof head) && head.magic == kMagic && head.maker == maker &&
        head.name_bytes == name.size() && head.bytes == bytes &&
        read_all(fd, stored.data(), stored.size()) && stored == name &&
        read_all(fd, contents.data(), contents.size()) && ::read(fd, &past_end, 1) == 0) {
        Sum64 sum;
        sum.bytes(contents.data(), contents.size());
        // The sum covers the contents alone; the name and the other head fields were compared
        // directly.
        if (sum.h == head.sum) out = std::move(contents);
    }
    ::close(fd);
    return out;
}

bool write_cache_file(const std::filesystem::path& folder, uint64_t maker, std::string_view kind,
                      std::string_view key, std::span<const uint8_t> contents) {
    if (folder.empty()) return false;
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the part file
    // fails and gives false.
    std::filesystem::create_directories(folder, ec);
    const std::string name = name_of(kind, key);
    const std::filesystem::path file = file_of(folder, maker, name);
    // Two writers of one file (two threads, two runs) each write a part of their own.
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%zu.part", static_cast<long>(getpid()),
                  std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // The part file sits beside the final one, so the rename stays within one folder.
    std::filesystem::path part = file;
    part += suffix;
    const int fd = open_regular_file(part, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    Sum64 sum;
    sum.bytes(contents.data(), contents.size());
    const Head head{kMagic, static_cast<uint32_t>(name.size()), maker, contents.size(), sum.h};
    const bool written = write_all(fd, &head, sizeof head) &&
                         write_all(fd, name.data(), name.size()) &&
                         write_all(fd, contents.data(), contents.size());
    // close() comes first in the test so that it runs even after a failed write. It can itself
    // report a late write error, which also discards the part.
    if (::close(fd) != 0 || !written) {
        std::filesystem::remove(part, ec);
        return false;
    }
    // Replaces an existing file in one step; a reader that already has the old one open keeps
    // reading it.
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace plat
