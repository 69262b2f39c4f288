// The casino shop: three kinds of items (wheels, turrets, tables) looked at one by one on the
// 3D wheel and table, bought with coins and selected. Purchases and selections are saved at
// once, so a crash right after never takes back what was paid for or chosen.

#include "shell/casino_shop.h"

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "shell/audio_controller.h"
#include "shell/progress_format.h"
#include "shell/selector_script.h"
#include "table/coin_math.h"
#include "table/coin_text.h"
#include "table/table_shell.h"

namespace {

constexpr const char* kItemBought = "ItemBought";
// The event's parameter per kind, spelled as the analytics reports have always had them.
constexpr const char* kItemParams[3] = {"Roullette", "Turret", "Table"};

// One tab of the shop, picked by kind number. `fire` is the camera trigger of its own view and
// `reset` holds the triggers of the other three, so each row names all four views once.
struct KindTab {
    float selectorX;  // the highlight bar under the tab, canvas units
    const char* fire;
    const char* reset[3];
};
constexpr KindTab kTabs[3] = {
    {-656.0f,
     CasinoShop::kCameraToWheel,
     {CasinoShop::kCameraToTurret, CasinoShop::kCameraToBall, CasinoShop::kCameraToTable}},
    {-111.0f,
     CasinoShop::kCameraToTurret,
     {CasinoShop::kCameraToWheel, CasinoShop::kCameraToBall, CasinoShop::kCameraToTable}},
    {428.0f,
     CasinoShop::kCameraToTable,
     {CasinoShop::kCameraToTurret, CasinoShop::kCameraToWheel, CasinoShop::kCameraToBall}},
};

// The effect shown with a wheel (an index into rouletteParticles), or -1 for none.
int EffectOfWheel(int32_t wheel) {
    switch (wheel) {
        case 6:
            return 0;
        case 7:
            return 1;
        case 4:
            return 2;
        default:
            return -1;
    }
}

// Guards the tab, step, buy and select handlers, so a tap does nothing once another screen has
// taken over.
bool InShop() {
    return RoundTable::Current().Screen().get() == CurrentState::CASINO;
}

RoundTable& Table() {
    return RoundTable::Current();
}

constexpr const char* kOwnershipDefault = "2";

// Applies one stored list to the costs, which come in holding prices. '2' means owned and
// selected, '0' owned; another mark leaves the price as it is. Turret costs 0, 5000, 50000, 500000
// with marks 0, 1, 2 become 0, 5000, 0, 500000, with turret 2 selected. Costs are only ever
// lowered to 0, so a reload takes nothing away, and without a '2' the selection stays.
void ReadOwnership(plat::World& world, const char* key, std::vector<int32_t>& costs,
                   int32_t& selected) {
    const auto list =
        progress::ReadOwnershipList(world.prefs().get_string(key, kOwnershipDefault), costs.size());
    if (list.strays > 0)
        world.log().write(std::string("stored ") + key +
                          " has tokens that name no item's state; they change nothing");
    for (size_t i = 0; i < list.marks.size(); ++i) {
        const char mark = list.marks[i];
        if (mark == '2') {
            costs[i] = 0;
            selected = static_cast<int32_t>(i);
        } else if (mark == '0') {
            costs[i] = 0;
        }
    }
}

// A shop without a navigator around it (a test of the shop alone): nothing else to show or save.
class NullShopHost final : public ShopHost {
  public:
    void ShowShopOverlay() override {}
    void LastNumbersOut() override {}
    void SaveProgress() override {}
    void ButtonClick() override {}
};

void SetActive(plat::Object* o, bool active) {
    if (o) o->set_active(active);
}

plat::Object* ObjectOf(plat::Label* label) {
    return label ? &label->object() : nullptr;
}

bool InRange(int32_t i, size_t size) {
    return i >= 0 && static_cast<size_t>(i) < size;
}

// One step on from `index` over `count` items, wrapping both ways.
int32_t Wrap(int32_t index, int32_t step, size_t count) {
    // C++ keeps the sign in %, so n is added before the second %: from 0 a step of -1 over 4 items
    // gives -1, then 3. `count` must not be 0; the callers leave first on an empty list.
    const int32_t n = static_cast<int32_t>(count);
    const int32_t from = InRange(index, count) ? index : 0;
    return ((from + step) % n + n) % n;
}

}  // namespace

ShopHost& ShopHost::Of(plat::World& world) {
    if (ShopHost* host = world.service<ShopHost>()) return *host;
    return world.stand_in<NullShopHost>();
}

// An item's number is its place in these lists and in the saved marks, so names and costs must
// stay in step, and reordering them would hand a player's purchases to other items. A cost of 0
// makes an item owned from the start: wheel 0, turret 0 and tables 0 and 3.
CasinoShop::CasinoShop()
    : rouletteNames{"CLASSIC",   "NEW YORK", "NOIRE",       "GOLDEN WHEEL",    "HELL",
                    "GENTLEMAN", "ARMY",     "LOS ANGELES", "STRIPES & STARS", "UNION JACK"},
      turretNames{"DIAMOND", "FOUNTAIN", "PAWN", "CLASSIC"},
      tableNames{"CLASSIC", "MONTE CARLO", "NEVADA", "TALVERIN", "MIDNIGHT", "ARMY", "HELL"},
      rouletteCosts{0,         100000,    500000,     25000000,   50000000,
                    100000000, 500000000, 1000000000, 1000000000, 1000000000},
      turretCosts{0, 5000, 50000, 500000},
      tableCosts{0, 150000, 2500000, 0, 10000000, 5000000, 50000000} {}

CasinoShop::~CasinoShop() {
    if (plat::World* w = plat::World::current()) w->unregister_service<CasinoShop>(this);
}

CasinoShop* CasinoShop::Of(plat::World& world) {
    return world.service<CasinoShop>();
}

void CasinoShop::awake() {
    world().register_service<CasinoShop>(this);
}

// Changes only the data: the scene and the labels keep their look until RefreshMaterials and
// ChangeTextInCasino run, and the looked-at indices stay until a tab is entered.
void CasinoShop::LoadProgress() {
    plat::World& w = world();
    ReadOwnership(w, kRoulettesKey, rouletteCosts, _iCurrentWheel);
    ReadOwnership(w, kTurretsKey, turretCosts, _iCurrentTurret);
    ReadOwnership(w, kTablesKey, tableCosts, _iCurrentTable);
}

void CasinoShop::SaveProgress() {
    plat::Prefs& prefs = world().prefs();
    prefs.set_string(kRoulettesKey, progress::BuildOwnershipList(rouletteCosts, _iCurrentWheel));
    prefs.set_string(kTurretsKey, progress::BuildOwnershipList(turretCosts, _iCurrentTurret));
    prefs.set_string(kTablesKey, progress::BuildOwnershipList(tableCosts, _iCurrentTable));
}

// Neither selects the wheel nor saves or redraws; that is left to the caller. A number outside the
// list is ignored, and giving an owned wheel again changes nothing.
void CasinoShop::OwnWheel(int wheel) {
    if (InRange(wheel, rouletteCosts.size())) rouletteCosts[static_cast<size_t>(wheel)] = 0;
}

void CasinoShop::RefreshCasinoCoins() {
    if (!coinCountCasino) return;
    const RoundTable& table = Table();
    // The bet on the table is taken off the total: 10000 coins with 2500 bet leave 7500 to show,
    // the same bet BuyItem keeps out of its spending.
    coinCountCasino->set_text(
        table::ShortCoinText(WrapSub(table.TotalCoins(), table.BetOnTable())));
}

void CasinoShop::ToCasino() {
    // The shop opens over the table view only: over a running round its state would be
    // overwritten by the result, and closing it would return to a table that is not there.
    if (!Table().Screen().Enter(ScreenOp::OpenCasino, CurrentState::CASINO)) return;
    ShopHost& host = ShopHost::Of(world());
    host.ShowShopOverlay();
    // The strip of last numbers would stand over the shop's tabs.
    host.LastNumbersOut();
    // Must follow the Enter above, since OpenCasinoKind returns at once unless the screen is
    // CASINO. It also makes the button click, so none is made here.
    ToWheel();
    RefreshCasinoCoins();
}

void CasinoShop::ToWheel() {
    OpenCasinoKind(0);
}

void CasinoShop::ToTurret() {
    OpenCasinoKind(1);
}

void CasinoShop::ToTable() {
    OpenCasinoKind(2);
}

void CasinoShop::OpenCasinoKind(int32_t kind) {
    if (!InShop()) return;
    ShopHost::Of(world()).ButtonClick();
    myCasinoIndex = kind;
    const KindTab& tab = kTabs[kind];
    if (selectorScript) selectorScript->MoveSelector(tab.selectorX);
    if (plat::Animator* camera = Table().CameraAnimator()) {
        camera->set_trigger(tab.fire);
        // Clears the other views' triggers, so one still pending from a quick change of tabs
        // cannot pull the camera away afterwards.
        for (const char* reset : tab.reset) camera->reset_trigger(reset);
    }
    // Entering a tab looks at the selected item, which also puts back what another tab had
    // only previewed.
    if (kind == 0) _iRouletteIndex = _iCurrentWheel;
    if (kind == 1) _iTurretIndex = _iCurrentTurret;
    if (kind == 2) _iTableIndex = _iCurrentTable;
    ChangeTextInCasino();
    RefreshMaterials();
}

void CasinoShop::NextItemCasino() {
    StepCasinoItem(1);
}

void CasinoShop::PreviousItemCasino() {
    StepCasinoItem(-1);
}

// Wraps by the scene's lists (materials, turret objects), which hold one entry per item.
void CasinoShop::StepCasinoItem(int32_t step) {
    if (!InShop()) return;
    ShopHost::Of(world()).ButtonClick();
    // A step moves only the looked-at index and the scene's preview; the selected item stays until
    // SelectItem or BuyItem. An empty list breaks out first, as Wrap would divide by 0.
    switch (myCasinoIndex) {
        case 0:
            if (rouletteMaterials.empty()) break;
            _iRouletteIndex = Wrap(_iRouletteIndex, step, rouletteMaterials.size());
            ShowWheel(_iRouletteIndex);
            break;
        case 1:
            if (turrets.empty()) break;
            _iTurretIndex = Wrap(_iTurretIndex, step, turrets.size());
            ShowTurret(_iTurretIndex);
            break;
        case 2:
            if (tableMaterials.empty()) break;
            _iTableIndex = Wrap(_iTableIndex, step, tableMaterials.size());
            ShowTable(_iTableIndex);
            break;
        default:
            break;
    }
    ChangeTextInCasino();
}

// Shows one of three states: a priced item has its price and the buy button, an owned one only the
// select button, and the one already in use neither button. It only reads the shop's state, so it
// has to run after the change it should show.
void CasinoShop::ChangeTextInCasino() {
    const std::vector<std::string>* names = nullptr;
    const std::vector<int32_t>* costs = nullptr;
    int32_t looked = 0, selected = 0;
    switch (myCasinoIndex) {
        case 0:
            names = &rouletteNames, costs = &rouletteCosts;
            looked = _iRouletteIndex, selected = _iCurrentWheel;
            break;
        case 1:
            names = &turretNames, costs = &turretCosts;
            looked = _iTurretIndex, selected = _iCurrentTurret;
            break;
        case 2:
            names = &tableNames, costs = &tableCosts;
            looked = _iTableIndex, selected = _iCurrentTable;
            break;
        default:
            return;
    }
    // Names and costs are separate lists, so both are checked; when either lacks the item, the
    // labels and buttons stay as they were.
    if (!InRange(looked, names->size()) || !InRange(looked, costs->size())) return;
    if (itemText) itemText->set_text((*names)[static_cast<size_t>(looked)]);
    const int32_t cost = (*costs)[static_cast<size_t>(looked)];
    if (cost != 0) {
        if (itemCost) itemCost->set_text(table::GroupedCoinText(table::DecimalText(cost)));
        SetActive(ObjectOf(itemCost), true);
        SetActive(buyButton, true);
        SetActive(selectButton, false);
    } else {
        SetActive(ObjectOf(itemCost), false);
        SetActive(buyButton, false);
        SetActive(selectButton, looked != selected);
    }
}

void CasinoShop::SelectItem() {
    if (!InShop()) return;
    int32_t* selected = nullptr;
    int32_t looked = 0;
    const std::vector<int32_t>* costs = nullptr;
    switch (myCasinoIndex) {
        case 0:
            selected = &_iCurrentWheel, looked = _iRouletteIndex, costs = &rouletteCosts;
            break;
        case 1:
            selected = &_iCurrentTurret, looked = _iTurretIndex, costs = &turretCosts;
            break;
        case 2:
            selected = &_iCurrentTable, looked = _iTableIndex, costs = &tableCosts;
            break;
        default:
            return;
    }
    // Only an owned item can be put in use.
    if (!InRange(looked, costs->size()) || (*costs)[static_cast<size_t>(looked)] != 0) return;
    *selected = looked;
    ChangeTextInCasino();
    // Goes to the host, not to this class's own SaveProgress, which writes the three lists without
    // flushing them.
    ShopHost::Of(world()).SaveProgress();
}

// Buys the looked-at item of the open kind. The cost drops to 0 and the item becomes the selected
// one inside the callback given to Spend, not after it returns, which ties ownership to the
// payment.
void CasinoShop::BuyItem() {
    if (!InShop()) return;
    std::vector<int32_t>* costs = nullptr;
    int32_t* selected = nullptr;
    int32_t looked = 0;
    switch (myCasinoIndex) {
        case 0:
            costs = &rouletteCosts, selected = &_iCurrentWheel, looked = _iRouletteIndex;
            break;
        case 1:
            costs = &turretCosts, selected = &_iCurrentTurret, looked = _iTurretIndex;
            break;
        case 2:
            costs = &tableCosts, selected = &_iCurrentTable, looked = _iTableIndex;
            break;
        default:
            return;
    }
    if (!InRange(looked, costs->size())) return;
    const int32_t cost = (*costs)[static_cast<size_t>(looked)];
    if (cost == 0) return;  // owned already: nothing to buy
    // Only the coins left beside the bet on the table can be spent.
    const bool bought = Table().Coins().Spend(CoinSource::Shop, cost, Table().BetOnTable(), [&] {
        (*costs)[static_cast<size_t>(looked)] = 0;
        *selected = looked;
    });
    if (bought) {
        world().analytics().send(kItemBought, {{kItemParams[myCasinoIndex], looked}});
    } else {
        if (plat::Object* label = ObjectOf(itemCost))
            if (auto* animator = label->get<plat::Animator>()) animator->set_trigger(kShortOfCoins);
        if (AudioController* audio = AudioController::Instance()) audio->PlayInsufficient();
    }
    // Run after either outcome. After a purchase the cost is 0 and the item is selected, so the
    // price, the buy button and the select button all go.
    RefreshCasinoCoins();
    ChangeTextInCasino();
}

// An index without a material leaves both renderers as they were, yet the effects still follow:
// wheel 6 shows entry 0 alone, while wheel 0 gives -1, which equals no entry and hides them all.
void CasinoShop::ShowWheel(int32_t index) {
    if (InRange(index, rouletteMaterials.size())) {
        const auto& material = rouletteMaterials[static_cast<size_t>(index)];
        if (rouletteRenderer) rouletteRenderer->set_material(material);
        if (rouletteInsideRenderer) rouletteInsideRenderer->set_material(material);
    }
    const int effect = EffectOfWheel(index);
    for (size_t i = 0; i < rouletteParticles.size(); ++i)
        SetActive(rouletteParticles[i], static_cast<int>(i) == effect);
}

// Hides all turrets before showing one, so an index outside the list leaves none on the table.
void CasinoShop::ShowTurret(int32_t index) {
    for (plat::Object* turret : turrets) SetActive(turret, false);
    if (InRange(index, turrets.size())) SetActive(turrets[static_cast<size_t>(index)], true);
}

// Felt and rim are checked apart, so a table with no rim material still changes its felt and keeps
// the previous rim.
void CasinoShop::ShowTable(int32_t index) {
    if (InRange(index, tableMaterials.size()) && tableRenderer)
        tableRenderer->set_material(tableMaterials[static_cast<size_t>(index)]);
    if (InRange(index, tableRimMaterials.size()) && tableRimRenderer)
        tableRimRenderer->set_material(tableRimMaterials[static_cast<size_t>(index)]);
}

// Reads the selected items, not the looked-at ones, and so undoes previews of all three kinds.
void CasinoShop::RefreshMaterials() {
    ShowWheel(_iCurrentWheel);
    ShowTable(_iCurrentTable);
    ShowTurret(_iCurrentTurret);
}
