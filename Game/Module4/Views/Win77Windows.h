#pragma once
// Windows 77 and 78 of the step feature. Window 77 shows the current step: its title, role, image
// and up to four reward slots with their items. Window 78 shows the player's tier with the progress
// towards the next one above the two-column list of the feature's privileges (Win78EntryCell rows).
// Both read everything from Win77Ctrl.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
#define GAME_WIN77_SLOT_GROUP_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<System::Array<ItemCell>>, itemCells, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, flagIcons, Public)

// One reward slot of window 77: its root, its button, its item cells, its label and its flag icons.
GAME_DECLARE_VALUE_STRUCT(Win77SlotGroup, GAME_WIN77_SLOT_GROUP_FIELDS);

#define GAME_WIN77_SUB_VIEW_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleNameText, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::RawImage>>>, fixedImages, Public)   \
    F(System::Ref<ZorvoEngine::UI::RawImage>, stepImage, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, stepImageHolder, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, firstStepMarker, Public)                             \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, gradeStars, Public)      \
    F(System::Ref<System::Array<Win77SlotGroup>>, slotGroups, Public)

class Win77SubView final : public UIWindow, public Win77Face
{
    ZORVO_CLASS(Win77SubView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN77_SUB_VIEW_FIELDS)

public:
    // The two pictures every step shows.
    static constexpr const char16_t* kFixedPictures[2] = {u"Step/pic_back", u"Step/pic_frame"};
    static constexpr int32_t kNotAvailableText = 38258;

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void Refresh() override;

    void OnBackButton();
    void OnPrivilegesButton();
    void OnRoleButton();
    void OnSlotButton(uint16_t rowId);
    static void OnItemClick(const ItemDisplayEntry& entry);
};

#define GAME_MOD3_SUB101_VIEW_FIELDS(F)                                                          \
    F(System::Ref<RecyclingScrollList>, entryList, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, currency1Text, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, currency2Text, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, currency2Holder, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, hiddenObject, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, tierNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, nextTierGroup, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsNeededText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, nextTierNameText, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, afterPointsObject, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, progressImage, Public)                                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, headerObjects, Public)

class Mod3Sub101View final : public UIWindow, public Win78Face
{
    ZORVO_CLASS(Mod3Sub101View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD3_SUB101_VIEW_FIELDS)

public:
    static constexpr int32_t kProgressText = 20146;
    static constexpr uint8_t kTopTier = 20;
    static constexpr int32_t kPerRow = 2;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    // The refresh hook: the header and its objects.
    void OnRefresh();
    void RefreshList() override;
    void RefreshHeader() override;
    // Mod3Sub101Ctrl's answer: the tier, the points, where the next tier begins, the last threshold.
    void OnTierData(uint8_t tier, uint32_t points, uint32_t next, uint32_t top);

    void OnTierDetailButton();
    void OnStepButton();
    void OnBackButton();
    static void OnDetailClick(bool flag, int32_t id);

private:
    void ShowHeaderObjects();
};
} // namespace Game
