/*
 * Writes log lines to a rotating file and, depending on the echo setting, to stderr. write() and
 * error() both go through put(), which flattens the message to one line, then echoes and appends
 * it under the mutex. Only the file's copy carries the UTC time.
 */
#include "platform/device/file_log.h"

#include <ctime>
#include <string>

namespace plat {
namespace {

constexpr std::string_view kErrorMark = "ERROR: ";

// One entry is one line: a line break inside a message would pass for a new entry.
std::string one_line(std::string_view mark, std::string_view line) {
    std::string out;
    out.reserve(mark.size() + line.size() + 1);
    out += mark;
    for (char c : line) out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
    return out;
}

std::string utc_stamp() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // Continues where strftime() stopped: 7,000,000 ns is printed as ".007Z ".
    std::snprintf(buf + n, sizeof buf - n, ".%03ldZ ", ts.tv_nsec / 1'000'000);
    return buf;
}

}  // namespace

FileLog::FileLog(const std::filesystem::path& file, Echo echo) : file_(file), echo_(echo) {
    if (!file_.open() && echo_ != Echo::None)
        std::fprintf(stderr, "roulette: cannot open the log file %s\n", file.c_str());
}

FileLog::~FileLog() = default;

void FileLog::write(std::string_view line) {
    put({}, line, false);
}

void FileLog::error(std::string_view line) {
    put(kErrorMark, line, true);
}

void FileLog::put(std::string_view mark, std::string_view line, bool is_error) {
    const std::string text = one_line(mark, line);
    // RotatingFile does no locking of its own, so this lock also guards its size count and
    // rotation.
    std::lock_guard lock(mutex_);
    if (echo_ == Echo::All || (echo_ == Echo::Errors && is_error)) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    // Tested on every call, because a rotation that cannot reopen the file leaves it closed.
    if (file_.open()) file_.append(utc_stamp() + text);
}

}  // namespace plat
