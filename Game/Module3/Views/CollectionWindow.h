#pragma once
// Window 127 on its prefab: the collection. It always opens on its catalogue page (the entries of
// a category as a grid of four a row, owned ones with their level and the others locked, the
// collection points and the point milestones); an owned entry opens the upgrade page, which shows
// the entry's four level rows, its level and bar, and the player's material cards to feed it: one
// per touch, or an amount through the slider box for a stack above five, previewed on a second bar
// before the feed is confirmed.

#include "Game/Collection/Win127View.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <cstdint>

namespace ZorvoEngine::UI
{
class Button;
class Graphic;
class Image;
class Slider;
class Text;
} // namespace ZorvoEngine::UI

namespace Game
{
class EffectData;

// One column of a catalogue row.
#define GAME_WIN127_ENTRY_COLUMN_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, lockMarker, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)
struct Win127EntryColumn
{
    ZORVO_VALUE_TYPE(Win127EntryColumn)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_ENTRY_COLUMN_FIELDS)
};

#define GAME_WIN127_ENTRY_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<Win127EntryColumn>>, columns, Public)

// A row of the catalogue grid: four entry columns.
class Win127EntryRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win127EntryRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_ENTRY_ROW_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override;
};

#define GAME_WIN127_MILESTONE_CELL_FIELDS(F) F(System::Ref<System::Object>, row, Public)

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

// A level row of the upgrade page.
#define GAME_WIN127_LEVEL_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)
struct Win127LevelRow
{
    ZORVO_VALUE_TYPE(Win127LevelRow)
    ZORVO_DECLARE_FIELDS(GAME_WIN127_LEVEL_ROW_FIELDS)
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
    F(System::Ref<RecyclingScrollList>, materialList, Public)                                    \
    F(System::Ref<System::Array<Win127LevelRow>>, levelRows, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, emptyMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, confirmButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Slider>, previewBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Slider>, currentBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, roleIconImage, Public)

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
    uint8_t ShownEntry() const { return m_Entry; }
    // The level after the selected cards.
    uint8_t PreviewLevel() const { return m_Level; }

    // ---- What the controller asks ----
    void RefreshUpgradePage() override;
    void PlayLevelUpEffect() override;
    void ShowSlotsPage() override;

private:
    void ShowEntry();
    void ShowProgress();
    void ShowMaterials();
    void UpdatePreview();
    void StopLevelUpEffects();

    int32_t m_Page = 0;
    uint8_t m_Category = kAllCategories;
    uint8_t m_Entry = 0;
    uint8_t m_Level = 1;
    int32_t m_SliderMaterial = 0;
    System::Ref<EffectData> m_EffectA;
    System::Ref<EffectData> m_EffectB;
};

// The collection window's classes, registered as the player registers its script classes.
void RegisterCollectionWindowScripts();
} // namespace Game
