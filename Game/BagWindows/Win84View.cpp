#include "Game/BagWindows/Win84View.h"

#include "Game/Bag/Win72Ctrl.h"
#include "Game/Bag/Win84Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
GAME_DEFINE_CLASS(Win84View)
{
    ZORVO_FIELDS(GAME_WIN84_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Close);
}

// The first layout shows an item's set over the tip, which stays: through the history the set's
// window would hide the window under the tip, and its way back bring that one in front of the tip.
const ItemTipLayout::Frame Win84View::kFrames[3] = {
    {Vector3{0, -38, 0}, Vector2{350, 270}, Vector2{320, 235}, true, false, 1},
    {Vector3{0, -65, 0}, Vector2{350, 315}, Vector2{320, 285}, true, true, 1},
    {Vector3{0, -20, 0}, Vector2{350, 225}, Vector2{320, 185}, false, false, 0},
};

namespace Win84Parts
{
constexpr int32_t kPackTitleText = 28042;

void Place(const Ref<ZorvoEngine::RectTransform>& rect, float x, float y, float z, float width, float height)
{
    if (IsDead(rect.Get()))
        return;
    rect->set_anchoredPositionAndZ(Vector3{x, y, z});
    rect->set_sizeDelta(Vector2{width, height});
}
} // namespace Win84Parts

// ---- The layouts ----------------------------------------------------------------------------------

void ItemTipLayout::Show()
{
    const Frame& f = m_Frame;
    m_View.PlaceFirst(f.firstPosition.x, f.firstPosition.y, f.firstPosition.z, f.firstSize.x, f.firstSize.y);
    m_View.PlaceSecond(0, 0, 0, f.firstSize.x, f.firstSize.y);
    m_View.PlaceThird(0, 0, 0, f.thirdSize.x, f.thirdSize.y);
    const std::optional<ItemInfo>& stored = Win84Ctrl::Instance()->GetItem();
    m_Item = stored ? *stored : ItemInfo{};
    ItemDetailPanel& panel = m_View.Panel();
    panel.FillCommon(m_Item);
    ItemRow row;
    ConfigTables::TryGetItemRow(m_Item.GetItemId(), row);
    const bool usable = f.hasButton && ItemFields::HasFlag(row, 4);
    panel.SetButtons(false, false, usable);
    panel.SetPieceCount(m_Item);
    // The lower frame holds the item's details and its use button: an item with neither (a potion,
    // a material) shows its head alone, not an empty half below it.
    m_View.ShowLowerFrame(usable || panel.ShowsDetails());
    System::WeakRef<Win84View> weak = Ref<Win84View>(&m_View);
    if (f.hasButton)
        BagWidgets::OnClick(panel.button3, [weak, this] {
            if (Ref<Win84View> view = weak.Lock(); !IsDead(view.Get()))
                UseItem(m_Item);
        });
    panel.SetLinkCallback([weak, this] {
        if (Ref<Win84View> view = weak.Lock(); !IsDead(view.Get()))
            OnLinkFollowed();
    });
}

void ItemTipLayout::Close()
{
    if (UIManager::IsShown(Win84View::kWindowId))
        UIManager::Close(Win84View::kWindowId);
}

void ItemTipLayout::OnLinkFollowed()
{
    Close();
    if (UIManager::IsShown(Win89Ctrl::kWindowId))
        UIManager::Close(Win89Ctrl::kWindowId);
}

void ItemTipLayout::UseItem(const ItemInfo& item)
{
    ItemRow row;
    ConfigTables::TryGetItemRow(item.GetItemId(), row);
    const ItemMainAttr* first = ItemFields::FirstContent(row);
    if (item.GetKind() == 194)
    {
        if (!first)
            return;
        const RewardGroupRow group = ConfigTables::GetRewardGroup(ItemFields::ContentId(*first));
        if (!group.entries.Get())
            return;
        std::vector<std::pair<uint16_t, uint32_t>> counts;
        for (const RewardEntry& e : *group.entries)
            counts.emplace_back(e.itemId, e.amount);
        Win89Ctrl* preview = Win89Ctrl::Instance();
        preview->SetCounts(counts);
        preview->ShowItemList(GameText::GetText(Win84Parts::kPackTitleText), item.GetUseText(), System::String::Empty());
        if (m_Frame.closesAfterUse)
            Close();
    }
    else if (item.GetKind() == 116)
    {
        if (!first || ItemFields::ContentType(*first) != 1)
            return;
        Close();
        if (UIManager::IsShown(Win89Ctrl::kWindowId))
            UIManager::Close(Win89Ctrl::kWindowId);
        RoleListFilter::Instance()->OpenPicker(ItemFields::ContentId(*first), 1, nullptr);
    }
    else if (ItemFields::IsEquipKind(item.GetKind()))
    {
        // Over the set window it was opened from (a piece tapped there), the set is where the tip
        // came from: the tip goes and leaves it in front, rather than staying under it to come back.
        const bool overTheSet = UIManager::IsShown(Win72Ctrl::kWindowId);
        Win72Ctrl::Instance()->ShowForItem(m_Frame.setMode, item);
        if (m_Frame.closesAfterUse || overTheSet)
            Close();
        else
            Win84Ctrl::Instance()->NoteSetOpenedOver();
    }
}

// ---- The window ---------------------------------------------------------------------------------

void Win84View::Ctor()
{
    UIWindow::Ctor();
    detailPanel.Init();
}

void Win84View::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
        System::ThrowArgumentOutOfRangeException("args");
    const int32_t mode = (*args)[0];
    Win84Ctrl::Instance()->mode = mode;
    if (mode >= 0 && mode <= 2)
    {
        std::unique_ptr<ItemTipLayout>& layout = m_Layouts[static_cast<size_t>(mode)];
        if (!layout)
            layout = std::make_unique<ItemTipLayout>(*this, kFrames[mode]);
        m_Current = layout.get();
    }
    if (m_Current)
        m_Current->Show();
}

void Win84View::Close()
{
    if (m_Current)
        m_Current->Close();
}

void Win84View::PlaceFirst(float x, float y, float z, float w, float h) { Win84Parts::Place(firstFrame, x, y, z, w, h); }
void Win84View::ShowLowerFrame(bool shown)
{
    if (!IsDead(firstFrame.Get()))
        firstFrame->get_gameObject()->SetActive(shown);
}
void Win84View::PlaceSecond(float x, float y, float z, float w, float h) { Win84Parts::Place(secondFrame, x, y, z, w, h); }
void Win84View::PlaceThird(float x, float y, float z, float w, float h) { Win84Parts::Place(thirdFrame, x, y, z, w, h); }
} // namespace Game
