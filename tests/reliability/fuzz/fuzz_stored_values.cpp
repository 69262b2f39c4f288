// Fuzzes the readers of stored values: coin amounts, "LastNumbers" and the ownership lists. A
// value that reads must read back the same from the text the game writes for it (leading zeros
// are read and not written back), a list must write back at the kind's length; nothing may crash
// or trip a sanitizer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/progress_format.h"
#include "table/coin_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto amount = table::ParseInt64(text)) {
        if (table::ParseInt64(table::DecimalText(*amount)) != amount) std::abort();
        table::ShortCoinText(*amount);
        if (table::GroupedCoinText(text).size() < text.size()) std::abort();
    }
    if (auto small = table::ParseInt32(text))
        if (table::ParseInt32(table::DecimalText(*small)) != small) std::abort();

    if (auto numbers = progress::ParseNumberList(text, 6)) {
        if (numbers->size() > 6) std::abort();
        if (progress::ParseNumberList(progress::JoinNumbers(*numbers), 6) != numbers) std::abort();
    }
    for (size_t items : {4u, 7u, 10u}) {
        const auto marks = progress::ReadOwnershipList(text, items);
        if (marks.marks.size() > items) std::abort();
        std::vector<int32_t> costs(items, 100);
        int32_t selected = 0;
        for (size_t i = 0; i < marks.marks.size(); ++i) {
            if (marks.marks[i] == '2') selected = static_cast<int32_t>(i);
            if (marks.marks[i] != '1') costs[i] = 0;
        }
        const std::string rebuilt = progress::BuildOwnershipList(costs, selected);
        const auto again = progress::ReadOwnershipList(rebuilt, items);
        if (again.strays != 0 || again.marks.size() != items) std::abort();
    }
    return 0;
}
