#pragma once
// Window 127 on its prefab: the collection. It always opens on its catalogue page (the entries of
// a category as a grid of four a row, owned ones with their level and the others locked, the
// collection points and the point milestones); an owned entry opens the upgrade page, which shows
// the entry's role as a model in a list paged through the owned entries, its four level rows, its
// level and bar, and the player's material cards to feed it: one
// per touch, or an amount through the slider box for a stack above five, previewed on a second bar
// before the feed is confirmed. The slots page shows the three set slots (locked by the player's
// level, waiting to be bought, empty or holding a set) over the sets, filtered complete or not,
// each with its progress, bonuses, details and place buttons; the set details show one set's
// members, the missing ones tinted; the slot chooser places a set into the slot picked on it.

#include "Game/Collection/Win127View.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>

namespace Tweening
{
class Sequence;
}

namespace Game
{
class BonusRowCell;
class EffectData;
class EffectDisplayInfo;
struct Win127Row;

// One column of a catalogue row.
#define GAME_WIN127_ENTRY_COLUMN_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, lockMarker, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)
GAME_DECLARE_VALUE_STRUCT(Win127EntryColumn, GAME_WIN127_ENTRY_COLUMN_FIELDS);

#define GAME_WIN127_ENTRY_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<Win127EntryColumn>>, columns, Public)

// A row of the catalogue grid: four entry columns.
class Win127EntryRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127EntryRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_ENTRY_ROW_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override;
};

#define GAME_WIN127_MILESTONE_CELL_FIELDS(F) F(System::Ref<BonusRowCell>, row, Public)

// A milestone item of the catalogue: hands its index to the bonus row it holds.
class Win127MilestoneItem final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127MilestoneItem, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_MILESTONE_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_WIN127_MATERIAL_CELL_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, clearButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, mainButton, Public)

// A material card of the upgrade page.
class Win127MaterialCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127MaterialCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_MATERIAL_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_WIN127_ROLE_CELL_FIELDS(F) F(System::Ref<ZorvoEngine::GameObject>, modelHolder, Public)

// A page of the upgrade page's role list: hands the window the holder its role's model stands in.
class Win127RoleCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127RoleCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_ROLE_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

// A level row of the upgrade page.
#define GAME_WIN127_LEVEL_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)
GAME_DECLARE_VALUE_STRUCT(Win127LevelRow, GAME_WIN127_LEVEL_ROW_FIELDS);

// A slot of the slots page or of the slot chooser.
#define GAME_WIN127_SLOT_WIDGETS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, infoText, Public)                                      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, markers, Public)
GAME_DECLARE_VALUE_STRUCT(Win127SlotWidgets, GAME_WIN127_SLOT_WIDGETS_FIELDS);

// A member role of the set details.
#define GAME_WIN127_MEMBER_WIDGETS_FIELDS(F)                                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)
GAME_DECLARE_VALUE_STRUCT(Win127MemberWidgets, GAME_WIN127_MEMBER_WIDGETS_FIELDS);

#define GAME_WIN127_SET_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, detailsButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Button>, placeButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, placeLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, kindText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)

// A set of the slots page's list.
class Win127SetCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127SetCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_SET_CELL_FIELDS)

public:
    void SetIndex(int32_t index) override;
};

#define GAME_COLLECTION_WINDOW_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::GameObject>, cataloguePage, Public)                               \
    F(System::Ref<RecyclingScrollList>, entryGrid, Public)                                       \
    F(System::Ref<RecyclingScrollList>, milestoneList, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, categoryTabs, Public)    \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, slotsPage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, detailsPage, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, upgradePage, Public)                                 \
    F(System::Ref<RecyclingScrollList>, roleList, Public)                                        \
    F(System::Ref<RecyclingScrollList>, materialList, Public)                                    \
    F(System::Ref<System::Array<Win127LevelRow>>, levelRows, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, emptyMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, confirmButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Slider>, previewBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Slider>, currentBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, backgroundImage, Public)                           \
    F(System::Ref<RecyclingScrollList>, setList, Public)                                         \
    F(System::Ref<System::Array<Win127SlotWidgets>>, slotWidgets, Public)                        \
    F(System::Ref<ZorvoEngine::GameObject>, setsEmptyMarker, Public)                             \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, filterTabs, Public)      \
    F(System::Ref<ZorvoEngine::GameObject>, slotMarker, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, detailsNameText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, detailsBonusText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, detailsDescriptionText, Public)                        \
    F(System::Ref<System::Array<Win127MemberWidgets>>, memberWidgets, Public)                    \
    F(System::Ref<ZorvoEngine::GameObject>, chooserPanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, chooserMarker, Public)                               \
    F(System::Ref<System::Array<Win127SlotWidgets>>, chooserSlots, Public)

class CollectionWindow final : public UIWindow, public Win127View
{
    ZORVO_CLASS(CollectionWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_COLLECTION_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 127;
    static constexpr uint8_t kAllCategories = 255;
    static constexpr uint8_t kTopLevel = 4;
    static constexpr uint16_t kLevelUpEffectA = 23;
    static constexpr uint16_t kLevelUpEffectB = 24;
    static constexpr uint8_t kSliderFrom = 6;
    // The pool slot of the upgrade page's role model; the role list's pages share three holders.
    static constexpr int32_t kModelSlot = 0;
    static constexpr int32_t kModelHolders = 3;
    static constexpr float kLevelUpSeconds = 1.2f;
    static constexpr const char* kUpgradeBackground = "Collection/upgrade_back";
    // The selection marker's height beside each slot of the slots page and of the chooser.
    static constexpr float kSlotMarkerY[3] = {112, -18, -148};
    static constexpr float kChooserMarkerY[3] = {120, 10, -100};
    static constexpr float kSlotIconSize = 36;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;

    void ShowPage(int32_t page);
    int32_t CurrentPage() const { return m_Page; }
    void SetCategory(int32_t category);
    void OpenUpgradePage(uint8_t entryId);
    void LeaveUpgradePage();
    void Close();

    // ---- The catalogue page ----
    void RefreshCatalogue();
    void FillEntryRow(int32_t row, const System::Ref<System::Array<Win127EntryColumn>>& columns);

    // ---- The upgrade page ----
    void OpenEntry(bool shown, uint8_t entryId);
    void AddMaterial(int32_t index);
    void AddFromSlider(int32_t amount);
    void ClearMaterial(int32_t index);
    void ConfirmFeed();
    void FillMaterial(int32_t index, Win127MaterialCell& cell);
    // The role list's first page changed (its scroll event), or the page opened: the entry there is shown.
    void OnRoleListMoved();
    void ShowRoleArrows();
    // One page back or on through the owned entries; the shown entry follows the list.
    void PreviousRole();
    void NextRole();
    // A role list item's holder, kept by its index mod 3 while the one kept there lives.
    void RegisterModelHolder(int32_t index, const System::Ref<ZorvoEngine::GameObject>& holder);
    void ReopenUpgradePage();
    uint8_t ShownEntry() const { return m_Entry; }
    int32_t ShownIndex() const { return m_ShownIndex; }
    System::Ref<ZorvoEngine::GameObject> ModelHolder(int32_t slot) const { return m_ModelHolders[slot]; }
    // The level after the selected cards.
    uint8_t PreviewLevel() const { return m_Level; }

    // ---- The slots page ----
    void OpenSlotsPage();
    void LeaveSlotsPage();
    void RefreshSlotsPage(bool shown);
    void SelectSlot(int32_t slot);
    void UnlockSlot(int32_t slot);
    void SelectSetFilter(int32_t filter);
    void ShowSets(uint8_t filter);
    void FillSlots();
    void ShowSlotChoice();
    void FillSet(int32_t index, Win127SetCell& cell);
    void PlaceSet(int32_t setId);
    int32_t SelectedSlot() const { return m_SelectedSlot; }

    // ---- The set details and the slot chooser ----
    void OpenSetDetails(int32_t setId);
    void CloseSetDetails();
    void ShowSetDetails(bool shown, uint8_t setId);
    void OpenChooser();
    void ShowChooser(bool shown, uint8_t setId);
    void FillChooser();
    void ChooseSlot(int32_t slot);
    void ConfirmChooser();
    void CloseChooser();
    int32_t ChosenSlot() const { return m_ChosenSlot; }

    // ---- What the controller asks ----
    void RefreshUpgradePage() override;
    void PlayLevelUpEffect() override;
    void ShowSlotsPage() override;
    void RefreshEntries() override { RefreshCatalogue(); }

private:
    void ShowEntry(const Win127Row& entry);
    void SpawnModel(int32_t index, uint16_t roleId);
    void StopLevelUpTimer();
    void ShowProgress();
    void ShowMaterials();
    void UpdatePreview();
    void StopLevelUpEffects();

    int32_t m_Page = 0;
    uint8_t m_Category = kAllCategories;
    uint8_t m_Entry = 0;
    uint8_t m_Level = 1;
    int32_t m_SliderMaterial = 0;
    int32_t m_ShownIndex = -1;
    // The list position the page was opened on, where no role list is there to read it from.
    int32_t m_OpenedIndex = 0;
    System::Ref<EffectDisplayInfo> m_ShownModel;
    System::Ref<ZorvoEngine::GameObject> m_ModelHolders[kModelHolders];
    System::Ref<Tweening::Sequence> m_EffectTimer;
    int32_t m_SelectedSlot = 0;
    bool m_SetsScrolled = false;
    uint8_t m_Filter = 0;
    uint8_t m_DetailsSet = 0;
    int32_t m_ChosenSlot = -1;
    uint8_t m_ChooserSet = 0;
    System::Ref<EffectData> m_EffectA;
    System::Ref<EffectData> m_EffectB;
};

// The collection window's classes, registered as the player registers its script classes.
void RegisterCollectionWindowScripts();
} // namespace Game
