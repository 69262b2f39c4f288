// Fuzzes the reader of the last good copy (progress.db.last-good): any bytes as the copy, beside
// a progress.db that does not open, must open; what the copy gave back is what the game then
// holds, and after the next save (which writes a new copy) a second damaged start reads back
// exactly the same values from it. Nothing may crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "platform/device/log.h"
#include "platform/prefs/prefs.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-copy-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void Write(const fs::path& file, const void* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A progress.db that is no SQLite file at all: the start salvages it.
void Damage(const fs::path& file) {
    const std::string junk(4096, 'x');
    Write(file, junk.data(), junk.size());
}

using Values = std::map<std::string, plat::Prefs::Value>;

Values Read(const plat::Prefs& prefs) {
    Values values;
    for (const auto& key : prefs.keys())
        if (auto v = prefs.get(key)) values[key] = *v;
    return values;
}

bool Same(const plat::Prefs::Value& a, const plat::Prefs::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

[[noreturn]] void Fail(const char* what, const std::string& key, const plat::RecordingLog& log) {
    std::fprintf(stderr, "%s: %s\n", what, key.c_str());
    for (const auto& line : log.lines()) std::fprintf(stderr, "  %s\n", line.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = Folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "progress.db";
    Damage(file);
    Write(plat::Prefs::backup_path(file.string()), data, size);

    plat::RecordingLog log;
    Values first;
    {
        plat::Prefs prefs(file.string(), &log);
        first = Read(prefs);
        for (const auto& [key, value] : first)
            if (key.empty()) Fail("an empty key read back", key, log);
        prefs.set_int("FuzzMark", 1);
        if (!prefs.flush()) Fail("the save after the salvage failed", "", log);
    }
    first["FuzzMark"] = int32_t{1};

    // The copy now is the game's own: a second damaged start gets every value back.
    Damage(file);
    plat::Prefs again(file.string(), &log);
    const Values second = Read(again);
    for (const auto& [key, value] : first) {
        auto it = second.find(key);
        if (it == second.end()) Fail("a value lost by the copy", key, log);
        if (!Same(it->second, value)) Fail("a value changed by the copy", key, log);
    }
    for (const auto& [key, value] : second)
        if (!first.count(key)) Fail("a value made up by the copy", key, log);
    return 0;
}
