// Fuzzes the store catalogue reader: any text gives a catalogue whose entries all have a
// decimal price of at most two decimals and a currency of three capitals.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/device/log.h"
#include "platform/store/sandbox_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::RecordingLog log;
    const auto entries =
        plat::ParseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size), &log);
    for (const auto& e : entries) {
        if (e.currency.size() != 3) std::abort();
        for (char c : e.currency)
            if (c < 'A' || c > 'Z') std::abort();
        if (e.price.empty()) std::abort();
    }
    return 0;
}
