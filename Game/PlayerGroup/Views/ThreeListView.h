#pragma once
// Window 114, the three link lists: one tab per list that has items (the shown tabs packed from the
// left), a badge on a tab whose unlocked items have one, and a grid of two items a row: each item
// with its picture, name and description, its lock or badge mark; a touch jumps to the item's
// destination. Widgets the prefab leaves unassigned are found once by their child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
class TabBarWidget;

// One item place of a grid row.
struct ThreeListSlot
{
    uint16_t entryId = 0;
    int32_t item = -1;
    System::Ref<ZorvoEngine::UI::RawImage> picture;
    System::Ref<ZorvoEngine::UI::Text> name;
    System::Ref<ZorvoEngine::UI::Text> description;
    System::Ref<ZorvoEngine::GameObject> badgeMark;
    System::Ref<ZorvoEngine::GameObject> lockMark;
    System::Ref<ZorvoEngine::GameObject> root;
    System::Ref<ZorvoEngine::UI::Button> button;
};

// A grid row of two items; the grid's item update fills it.
class ThreeListRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ThreeListRowCell, ZorvoEngine::UI::UIComponentBase)

public:
    static constexpr const char* kSlotNames[2] = {"Slot0", "Slot1"};
    // The pictures' names: the prefix and the picture number with three digits.
    static constexpr const char* kPicturePrefix = "LinkList/pic_";

    void Awake() override;
    void Bind();
    void SetIndex(int32_t row) override { Fill(row); }
    void Fill(int32_t row);
    void ShowBadge(ThreeListSlot& slot, int32_t item, uint16_t entryId, int32_t kind, int32_t sub);
    const ThreeListSlot& Slot(int32_t s) const { return slots[s]; }
    int32_t GetRow() const { return row; }

private:
    ThreeListSlot slots[2];
    int32_t row = -1;
    bool bound = false;
};

using ThreeListBehaviourArray = System::Array<System::Ref<ZorvoEngine::Behaviour>>;
using ThreeListObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_THREE_LIST_VIEW_FIELDS(F)                                                           \
    F(System::Ref<ThreeListBehaviourArray>, tabMarkers, Public)                                  \
    F(System::Ref<ThreeListObjectArray>, tabs, Public)                                           \
    F(System::Ref<ThreeListObjectArray>, tabBadges, Public)                                      \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<RecyclingScrollList>, grid, Public)

class ThreeListView final : public UIWindow
{
    ZORVO_CLASS(ThreeListView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_THREE_LIST_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 114;
    static constexpr int32_t kTabCount = 3;
    static constexpr float kFirstTabX = -276.0f, kTabStep = 144.0f, kTabY = 2.0f;

    System::Ref<System::String> GetWindowName() override;
    static System::Ref<System::String> GetResourceName();
    void OnInit() override;
    void OnShow(bool shown) override;
    // A tab chosen: its list from the first row.
    void SelectTab(int32_t index) { ShowTab(index, true); }
    // Shows the tab's list; `toStart`: from its first row (a tab chosen, an opening), else where it stands.
    void ShowTab(int32_t index, bool toStart);
    void Back();
    void InitGrid();
    void RefreshGrid(bool toStart = true);

private:
    void BindWidgets();
};
} // namespace Game
