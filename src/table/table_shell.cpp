#include "table/table_shell.h"

namespace {

class NullShell final : public TableShell {
  public:
    void BackKey() override {}
    bool StatsWindowShown() const override { return false; }
    void StatsOff() override {}
    void LastNumbersOut() override {}
    void RoundSettled(int32_t, int64_t, int64_t) override {}
    void ToGameFromRoulette() override {}
    void WinningNumberOut() override {}
    void ResultIn(int64_t, int64_t) override {}
    void ResultOut() override {}
    int64_t LastWin() const override { return 0; }
    void SaveProgress() override {}
    void RefreshCasinoCoins() override {}
    void ButtonClick() override {}
    void ChipClick() override {}
};

class NullTable final : public RoundTable {
  public:
    ScreenState& Screen() override { return screen_; }
    int64_t TotalCoins() const override { return 0; }
    void Spin() override {}
    void SaveProgress() override {}
    int64_t BetOnTable() const override { return 0; }
    Balance& Coins() override { return coins_; }
    plat::Animator* CameraAnimator() override { return nullptr; }

  private:
    ScreenState screen_;
    Balance coins_;
};

thread_local TableShell* g_shell = nullptr;
thread_local RoundTable* g_table = nullptr;

}  // namespace

TableShell& TableShell::Current() {
    thread_local NullShell none;
    return g_shell ? *g_shell : none;
}

bool TableShell::Present() {
    return g_shell != nullptr;
}

void TableShell::Register(TableShell* shell) {
    g_shell = shell;
}

void TableShell::Unregister(TableShell* shell) {
    if (g_shell == shell) g_shell = nullptr;
}

RoundTable& RoundTable::Current() {
    thread_local NullTable none;
    return g_table ? *g_table : none;
}

void RoundTable::Register(RoundTable* table) {
    g_table = table;
}

void RoundTable::Unregister(RoundTable* table) {
    if (g_table == table) g_table = nullptr;
}
