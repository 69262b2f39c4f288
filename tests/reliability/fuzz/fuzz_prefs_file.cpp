// Fuzzes the preferences store on a damaged file: any bytes as progress.db (or, when they begin
// like a write-ahead log, as the log beside a sound file) must open, read, take new values and
// flush them, moving the file aside when it is not a store. Nothing may crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/log.h"
#include "platform/prefs/prefs.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = Folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "progress.db";
    // A write-ahead log begins with the magic number 0x377f0682 or 0x377f0683, big-endian.
    const bool asLog = size >= 4 && data[0] == 0x37 && data[1] == 0x7f && data[2] == 0x06 &&
                       (data[3] & 0xfe) == 0x82;
    if (asLog) {
        plat::Prefs sound(file.string());
        sound.set_string("TotalCoins", "4242");
        sound.flush();
    }
    {
        std::ofstream out(asLog ? file.string() + "-wal" : file.string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    plat::RecordingLog log;
    {
        plat::Prefs prefs(file.string(), &log);
        for (const auto& key : prefs.keys()) {
            prefs.get_int(key, 0);
            prefs.get_float(key, 0.0f);
            prefs.get_string(key, "");
        }
        prefs.set_string("TotalCoins", "5000");
        prefs.set_int("winCOunt", 1);
        if (!prefs.flush()) {
            for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
            std::abort();
        }
    }
    plat::Prefs again(file.string(), &log);
    if (again.get_string("TotalCoins", "") != "5000") std::abort();
    return 0;
}
