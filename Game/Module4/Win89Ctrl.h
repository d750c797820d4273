#pragma once
// The controller of the window-89 feature: the reward entries its reward pages show. Declared for
// the reward page cells; until the feature is built the entries are the field below.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
// One reward: its id, a flag byte (bit 0: a role reward), kind, amount, quality and name; no-glow
// keeps its glow off.
struct Win89RewardEntry
{
    uint16_t id = 0;
    uint8_t flags = 0;
    uint8_t kind = 0;
    uint32_t amount = 0;
    uint8_t quality = 0;
    System::Ref<System::String> name;
    bool noGlow = false;
};

class Win89Ctrl final : public Singleton<Win89Ctrl>
{
    ZORVO_CLASS(Win89Ctrl, Singleton<Win89Ctrl>)

public:
    std::vector<Win89RewardEntry> rewards;

    // The item-list preview: the (item id, amount) pairs it lists, then the preview opened with a
    // title, a body and an extra text. Recorded until the feature is built.
    void SetCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts);
    void ShowItemList(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                      const System::Ref<System::String>& extra);
};
} // namespace Game
