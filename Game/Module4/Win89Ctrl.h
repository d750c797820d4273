#pragma once
// The item preview of window 89: the (item id, amount) pairs it lists, their display entries, the
// title and two paragraphs it shows, and the confirm and close callbacks of its buttons.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Game
{
// One entry of the preview's grid: its id, a flag byte (bit 0: a role), kind, amount, quality and
// name; no-glow keeps its glow off.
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

using Win89ConfirmCallback = std::function<void()>;
using Win89CloseCallback = std::function<void()>;

class Win89Ctrl final : public Singleton<Win89Ctrl>
{
    ZORVO_CLASS(Win89Ctrl, Singleton<Win89Ctrl>)

public:
    static constexpr int32_t kWindowId = 89;

    // The entries the grid's cells read (made when the window opens), and the pairs its count
    // follows (never an item id 0).
    std::vector<Win89RewardEntry> rewards;
    std::vector<std::pair<uint16_t, uint32_t>> items;
    System::Ref<System::String> title;
    System::Ref<System::String> text;
    System::Ref<System::String> extraText;
    bool hasConfirm = true;
    Win89ConfirmCallback confirmCallback;
    Win89CloseCallback closeCallback;

    void SetCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts);
    // The entries of the reward group (none for a group without a row).
    void SetItemsFromRewardGroup(uint16_t groupId);
    // Stores the texts and callbacks, builds the entries of the pairs and opens window 89.
    void ShowItemList(const System::Ref<System::String>& title, const System::Ref<System::String>& text,
                      const System::Ref<System::String>& extraText, Win89ConfirmCallback confirm = nullptr,
                      Win89CloseCallback close = nullptr);
    // Without a confirm callback the button does nothing.
    void OnConfirm();
    // The close callback runs once, then the window closes.
    void OnClose();
};
} // namespace Game
