#pragma once
// CasinoShop: the casino shop's three kinds of items (wheels, turrets, tables), looked at one by
// one on the 3D wheel and table, bought with coins and selected, and their ownership and
// selection in the saved progress.
//
// It reaches the balance and the camera through the round controller (RoundTable) and the
// screens around it through ShopHost, which the navigator implements; never the navigator
// itself. The navigator loads and saves its keys with every other progress key (LoadProgress,
// SaveProgress).
//
// One per game scene, a service of its world from wake (`Of`). Fields are set by the scene
// (references) or take the constructor defaults.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "shell/shop_host.h"

namespace plat {
class Label;
class Material;
class MeshRenderer;
class Object;
class World;
}  // namespace plat
class SelectorScript;

class CasinoShop : public plat::Cloneable<CasinoShop, plat::Behaviour> {
  public:
    // Camera views of the shop, reset when the table view comes back.
    static constexpr const char* kCameraToWheel = "ToWheel";
    static constexpr const char* kCameraToTurret = "ToTurret";
    static constexpr const char* kCameraToTable = "ToTable";
    static constexpr const char* kCameraToBall = "ToBall";
    // Keys of the wheels', the turrets' and the tables' ownership lists in the saved progress.
    static constexpr const char* kRoulettesKey = "Roulletes";
    static constexpr const char* kTurretsKey = "Turrets";
    static constexpr const char* kTablesKey = "Tables";
    // The trigger of the price label's animator that tells the player the coins are short.
    static constexpr const char* kShortOfCoins = "In";

    CasinoShop();
    CasinoShop(const CasinoShop&) = default;
    ~CasinoShop() override;

    // The shop of `world`, registered at wake; null before and without a game scene.
    static CasinoShop* Of(plat::World& world);

    // --- items, ownership (cost 0 = owned) and selection (persisted) ---
    std::vector<std::string> rouletteNames, turretNames, tableNames;
    std::vector<int32_t> rouletteCosts, turretCosts, tableCosts;
    int32_t _iCurrentWheel = 0;
    int32_t _iCurrentTurret = 0;
    int32_t _iCurrentTable = 0;
    // The item of each kind being looked at in the shop (not persisted).
    int32_t _iRouletteIndex = 0;
    int32_t _iTurretIndex = 0;
    int32_t _iTableIndex = 0;
    int32_t myCasinoIndex = 0;  // the kind being looked at: 0 wheels, 1 turrets, 2 tables

    // --- scene references ---
    // One material per wheel, in wheel order; the two wheel renderers always share one.
    std::vector<std::shared_ptr<plat::Material>> rouletteMaterials;
    plat::MeshRenderer* rouletteRenderer = nullptr;        // the bowl
    plat::MeshRenderer* rouletteInsideRenderer = nullptr;  // the turning rotor
    // One material per table for its felt, and one for its rim, in table order.
    std::vector<std::shared_ptr<plat::Material>> tableMaterials;
    std::vector<std::shared_ptr<plat::Material>> tableRimMaterials;
    plat::MeshRenderer* tableRenderer = nullptr;     // the felt
    plat::MeshRenderer* tableRimRenderer = nullptr;  // the padded rail around it
    std::vector<plat::Object*> turrets;              // one per turret; exactly one shown
    // Effects of particular wheels: 0 of wheel 6, 1 of wheel 7, 2 of wheel 4.
    std::vector<plat::Object*> rouletteParticles;
    plat::Label* itemText = nullptr;  // the looked-at item's name
    plat::Label* itemCost = nullptr;  // its price; its object's animator plays "In" when short
    plat::Object* buyButton = nullptr;
    plat::Object* selectButton = nullptr;
    SelectorScript* selectorScript = nullptr;  // the highlight bar under the kind tabs
    plat::Label* coinCountCasino = nullptr;    // the shop's balance label

    void awake() override;

    // --- the shop's buttons ---
    void ToCasino();
    void ToWheel();
    void ToTurret();
    void ToTable();
    void NextItemCasino();
    void PreviousItemCasino();
    void BuyItem();
    void SelectItem();
    // (The navigator's ToGame, the shop's back button, puts back what was only previewed.)
    void ChangeTextInCasino();
    // Applies the selected items to the scene (materials, effects, turret).
    void RefreshMaterials();
    // The shop's balance label <- the balance left to spend, short form. For whatever changes
    // the balance while the shop is open (store purchases, advert rewards).
    void RefreshCasinoCoins();
    // The wheel look `wheel` is owned from now on (a store purchase gives it).
    void OwnWheel(int wheel);

    // --- saved progress ---
    // Reads the three ownership lists and the selection in each.
    void LoadProgress();
    // Writes them (not flushed: the navigator's save is).
    void SaveProgress();

  private:
    void OpenCasinoKind(int32_t kind);
    void StepCasinoItem(int32_t step);
    void ShowWheel(int32_t index);
    void ShowTurret(int32_t index);
    void ShowTable(int32_t index);
};
