#pragma once
// The edition's values that the game constants keep: ten texts and two numbers read once from the
// current region settings, the first time they are asked for.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class RegionSettings;

struct GameProfile
{
    // Texts 1-10 and numbers 1-2, in this order: S1 to S7, S13, S9, S10; the platform code and S12.
    System::Ref<System::String> texts[10];
    int32_t numbers[2] = {};

    // 1-based; the empty text (0) for n outside 1-10 (1-2).
    const System::Ref<System::String>& Text(int32_t n) const;
    int32_t Number(int32_t n) const;

    // The game constants that are profile values.
    const System::Ref<System::String>& ServerListAddress() const { return Text(1); } // login and settings windows
    const System::Ref<System::String>& Language() const { return Text(2); }          // battle code, asset paths
    const System::Ref<System::String>& CommonAssetBase() const { return Text(5); }   // asset paths
    const System::Ref<System::String>& AssetBase() const { return Text(6); }         // asset paths
    const System::Ref<System::String>& PatchBase() const { return Text(7); }         // login, asset loading
    // The store page the open-and-quit routine opens (nothing when empty).
    const System::Ref<System::String>& StoreAddress() const { return Text(8); }
    int32_t EditionNumber() const { return Number(2); } // login, main screen, module-4 windows

    // The values of these settings; all empty (texts "" and numbers 0) without settings.
    static GameProfile From(RegionSettings* settings);
    // Filled from BuildConfig's current settings on first use, then kept for the run.
    static const GameProfile& Current();
};
} // namespace Game
