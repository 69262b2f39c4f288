#pragma once
// ShopHost: what the shop (CasinoShop) asks of the navigator. The navigator implements it and
// registers it as a service of its world at wake.

namespace plat {
class World;
}

// What the shop asks of the navigator.
class ShopHost {
  public:
    virtual ~ShopHost() = default;
    // The overlay gives way to the shop's panel.
    virtual void ShowShopOverlay() = 0;
    // Sends the strip of last numbers out (it would stand over the shop's tabs).
    virtual void LastNumbersOut() = 0;
    // Writes and flushes every progress key, the shop's own among them.
    virtual void SaveProgress() = 0;
    virtual void ButtonClick() = 0;

    // The host of `world`; a stand-in that does nothing when none is registered.
    static ShopHost& Of(plat::World& world);
};
