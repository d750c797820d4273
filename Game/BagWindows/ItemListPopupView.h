#pragma once
// Window 6, the item list popup: the controller's display list in a grid of five cells per row,
// a title and a hint, laid out for short and long lists. While the controller reveals, the cells
// the grid filled grow in one after another, a role of grade 2 or more shown in the role display
// between two of them; the close control first finishes a reveal, then closes.

#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Tweening
{
class Sequence;
class Tweener;
} // namespace Tweening

namespace Game
{
#define GAME_ITEM_POPUP_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<ItemCell>>, cells, Public)

// A row of window 6's grid: five cells of the controller's entries (a plain row: the feature's own
// row cell adds its marks later). While the controller reveals, each filled cell starts at scale 0
// and waits in the reveal queue.
class ItemPopupRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ItemPopupRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_ITEM_POPUP_ROW_CELL_FIELDS)

public:
    static constexpr int32_t kPerRow = 5;
    void Ctor();
    void SetIndex(int32_t row) override;
    // Every cell of the row at its full size.
    void StandFull();
};

#define GAME_ITEM_LIST_POPUP_VIEW_FIELDS(F)                                                      \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, largeList, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, smallList, Public)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, frame, Public)                                    \
    F(System::Ref<ZorvoEngine::Transform>, effectAnchor, Public)                                 \
    F(float, revealDuration, Public)                                                             \
    F(int32_t, revealIndex, Private)

class ItemListPopupView final : public UIWindow
{
    ZORVO_CLASS(ItemListPopupView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ITEM_LIST_POPUP_VIEW_FIELDS)

public:
    static constexpr int32_t kManyText = 20522;
    static constexpr int32_t kFewText = 20110;

    void Ctor();
    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn006ItemList"); }
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs&) override { OnShow(true); }
    void OnDestroy() override;
    void RevealStep();
    void OnRevealCompleted();
    // The close control: finishes a reveal, else closes.
    void Close();
    int32_t RevealIndex() const { return revealIndex; }
    bool HasEffect() const { return m_Effect.Get() != nullptr; }

private:
    void Layout(int32_t count);
    // Kills the reveal's running step and the growth of a cut-short reveal.
    void StopGrowing();
    void StandCellsFull();

    System::Ref<System::Object> m_Effect;
    System::Ref<Tweening::Sequence> m_Sequence;
    std::vector<System::Ref<Tweening::Tweener>> m_Growing;
    RoleRow m_RoleRow{};
    ItemDisplayEntry m_Entry;
};
} // namespace Game
