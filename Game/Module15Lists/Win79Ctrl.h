#pragma once
// The controller of window 79: the keyed entries of (15,25), the offer it brings up when its
// conditions hold (the value it was started with, module-15 entry 40), and its periodic reset.

#include "Game/Foundation/Hook.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Game
{
using Win79WireEntry = ShortIntPair;

class Win79Ctrl final : public Singleton<Win79Ctrl>
{
    ZORVO_CLASS(Win79Ctrl, Singleton<Win79Ctrl>)

public:
    // The module-15 entry of the offer.
    static constexpr uint16_t kEntryId = 40;
    static constexpr uint16_t kFeatureFlag = 1996;
    static constexpr int32_t kWindowId = 79;

    // The count of the configured item of window 56 (installed by its feature; none: 0).
    static Hook<int32_t()>& ConfiguredItemCount();

    // Refreshes window 79 when it is shown.
    void RefreshWin79();
    // With flag 1996, the configured item, the flag the offer's feature row names (its first
    // parameter), window 77 not active and a non-zero value: keeps the value and loads entry 40,
    // whose arrival brings window 79 up; otherwise only logs. Alias: Start.
    void TryShow(uint32_t value);
    void Start(uint32_t value) { TryShow(value); }
    // Adds the entry under the key unless the key is present (then only logs).
    void AddEntry(uint8_t key, const Win79WireEntry& entry);
    bool TryGetEntry(uint8_t key, Win79WireEntry& entry) const;
    size_t EntryCount() const { return m_Entries.size(); }
    uint32_t GetValue() const { return m_Value; }
    // The periodic reset: the entries and the value are forgotten.
    void Reset();

    // The main window's badge and text of the feature, refreshed by its tick.
    void RefreshMainWindowMarks();

private:
    std::map<uint8_t, Win79WireEntry> m_Entries;
    uint32_t m_Value = 0;
};
} // namespace Game
