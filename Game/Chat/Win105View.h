#pragma once
// The friends window (window 105) as the friends controller drives it: its current tab, the list of
// its tab-1 entries, the refreshes by kind of change, the gift controls, the detail popup and the
// three profile inputs.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class Win105View final : public Singleton<Win105View>
{
    ZORVO_CLASS(Win105View, Singleton<Win105View>)

    // 1 friends, 2 gifts received, 3 search and recommended players, 4 profile texts.
    int32_t CurrentTab = 1;
    // The relations listed on tab 1 (friends and applications received).
    std::vector<ChatFlagEntry> FriendEntries;
    // Set while a gift sent from a slot waits for its intimacy change.
    bool GiftFloatPending = false;
    ZorvoEngine::Vector3 GiftButtonPosition{};
    uint16_t GiftItemId = 0;
    System::Ref<System::String> GiftItemName;
    int32_t GiftCount = 0;
    std::array<System::Ref<System::String>, 3> ProfileInputs;

    // The view while window 105 is loaded as it, else null.
    static Win105View* Find();
    // 1 the friend list rebuilt, 2 the gift list, 3 the tab-3 infos asked, other values the page.
    void OnDataChanged(int32_t kind);
    void SelectTab(int32_t tab);
    void Refresh();
    void RequestUnknownInfos();
    void RebuildGiftList();
    void UpdateCollectCounter();
    void ShowDetailPopup(bool show);
    void HideGiftTabBadge();
    // The friend list's visible items filled again.
    void RefreshFriendItems();
    System::Ref<System::String> GetProfileInput(int32_t index) const;
    void SetProfileInput(int32_t index, const System::Ref<System::String>& text);
    // The dialog answer of reply (8,12) code 200 result 9.
    void OnDialogButton(int32_t value);
};
} // namespace Game
