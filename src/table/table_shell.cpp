#include "table/table_shell.h"

#include "platform/loop/world.h"

namespace {

class NullShell final : public TableShell {
  public:
    void BackKey() override {}
    bool StatsWindowShown() const override { return false; }
    void StatsOff() override {}
    void LastNumbersOut() override {}
    void RoundSettled(int32_t, int64_t, int64_t) override {}
    void ToRouletteView() override {}
    bool PrivacyNoticeShown() const override { return false; }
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

}  // namespace

TableShell& TableShell::Current() {
    plat::World* w = plat::World::current();
    if (!w) {
        // No world on this thread (a caller outside every game): a shell that does nothing.
        static NullShell none;
        return none;
    }
    if (TableShell* shell = w->service<TableShell>()) return *shell;
    return w->stand_in<NullShell>();
}

bool TableShell::Present() {
    plat::World* w = plat::World::current();
    return w && w->service<TableShell>() != nullptr;
}

RoundTable& RoundTable::Current() {
    plat::World* w = plat::World::current();
    if (!w) {
        // One object serves every call made outside a world, so a screen state entered through it
        // stays for the next one.
        static NullTable none;
        return none;
    }
    if (RoundTable* table = w->service<RoundTable>()) return *table;
    return w->stand_in<NullTable>();
}
