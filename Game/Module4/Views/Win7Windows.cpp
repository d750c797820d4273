#include "Game/Module4/Views/Win7Windows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;
using System::DateTime;

// Serialized with its cell, so that a cloned row holds its own widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(Win7RowParts, "Win7RowParts", GAME_WIN7_ROW_PARTS_FIELDS)
GAME_DEFINE_CLASS(Win7RowCell)
{
    ZORVO_FIELDS(GAME_WIN7_ROW_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Win7View)
{
    ZORVO_FIELDS(GAME_WIN7_VIEW_FIELDS)
    ZORVO_METHOD(Tick);
    ZORVO_METHOD(OnClose);
}
GAME_DEFINE_SERIALIZABLE_STRUCT(Win7SubItemParts, "Win7SubItemParts", GAME_WIN7_SUB_ITEM_PARTS_FIELDS)
GAME_DEFINE_CLASS(Win7SubItemCell)
{
    ZORVO_FIELDS(GAME_WIN7_SUB_ITEM_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Win7SubView)
{
    ZORVO_FIELDS(GAME_WIN7_SUB_VIEW_FIELDS)
    ZORVO_METHOD(Tick);
    ZORVO_METHOD(OnClose);
}

namespace
{
// Bit 2 (1-based) of the state word: the effect can be claimed.
constexpr uint16_t kClaimableBit = 1u << 1;

bool IsLiveWindow(UIWindow* window)
{
    return !IsDead(window) && window->get_gameObject()->get_activeInHierarchy() &&
           ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(window));
}

// The end date on the server clock; false for an entry that does not expire.
bool EndTimeOf(const Win7Slot& entry, DateTime& out) { return entry.HasExpiry() && GameUtil::TryFromServerDate(entry.GetEndDate(), out); }

// The time left to an end on the server clock, the window's own text once it is up.
Ref<String> TimeLeftText(DateTime end, bool& up)
{
    const Ref<String> text = GameUtil::FormatTimeLeft(ConfigTables::GetServerTime(), end);
    up = String::Equals(text, String::New(GameUtil::kTimeExpiredText));
    return up ? String::New(Win7View::kEndedText) : text;
}

void StartTicks(ZorvoEngine::MonoBehaviour& behaviour, float firstAfter)
{
    const Ref<String> method = String::New(Win7View::kTickMethod);
    if (!behaviour.IsInvoking(method))
        behaviour.InvokeRepeating(method, firstAfter, 1.0f);
}

void RefreshScrollList(const Ref<RecyclingScrollList>& list)
{
    if (IsDead(list.Get()) || !list->get_gameObject()->get_activeInHierarchy() ||
        !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(list.Get())))
        return;
    list->EnsureInitialized();
    list->SetGridCount(1, Win7Ctrl::Instance()->GetEntryCount());
    list->RefreshItems();
}

void InitScrollList(const Ref<RecyclingScrollList>& list, const Ref<ZorvoEngine::UI::Text>& hint, int32_t hintTextId)
{
    if (!IsDead(list.Get()))
    {
        list->EnsureInitialized();
        list->SetGridCount(1, 0);
    }
    SetText(hint, GameText::GetText(hintTextId));
}
} // namespace

void Win7RowCell::OnRowUpdate(int32_t index)
{
    Ref<System::Object> window = UIManager::GetWindow(Win7View::kWindowId);
    if (auto* view = dynamic_cast<Win7View*>(window.Get()); !IsDead(view))
        view->FillRow(index, parts);
}

Ref<String> Win7View::GetWindowName() { return String::New(u"Wn007Effects"); }

void Win7View::OnInit() { InitScrollList(list, hintText, kHintText); }

void Win7View::OnShow(bool shown)
{
    if (!shown)
        return;
    if (!IsDead(list.Get()))
        SetActive(content, true);
    Win7Ctrl::Instance()->CheckExpiry();
}

bool Win7View::IsLive() const { return IsLiveWindow(const_cast<Win7View*>(this)); }

void Win7View::RefreshList() { RefreshScrollList(list); }

void Win7View::FillRow(int32_t index, Win7RowParts& parts)
{
    Win7Ctrl* ctrl = Win7Ctrl::Instance();
    const Win7Slot entry = ctrl->GetEntry(index);
    SetActive(parts.root, entry.GetId() != 0);
    if (entry.GetId() != 0)
    {
        const TimedEntryRow row = ConfigTables::GetTimedEntryRow(entry.GetId());
        SetText(parts.nameText, GameText::GetText(row.nameTextId));
        SetText(parts.descriptionText, GameText::GetText(row.descriptionTextId));
        if (DateTime end; EndTimeOf(entry, end))
        {
            endTime = end;
            bool up = false;
            SetText(parts.timeText, TimeLeftText(endTime, up));
        }
        else
            SetText(parts.timeText, String::Empty());
        if (!IsDead(parts.iconImage.Get()))
            parts.iconImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetTimedEntryIcon(entry.GetId())));
        const bool claimable = (entry.GetState() & kClaimableBit) != 0;
        if (!IsDead(parts.claimButton.Get()))
        {
            parts.claimButton->get_gameObject()->SetActive(claimable);
            if (claimable)
                Listen(parts.claimButton, [this, index] { Claim(index); });
        }
    }
    ctrl->ended = false;
    StartTicks(*this, 0.0f);
}

void Win7View::Claim(int32_t index)
{
    Win7Ctrl* ctrl = Win7Ctrl::Instance();
    const uint16_t id = ctrl->GetEntry(index).GetId();
    uint8_t slot = static_cast<uint8_t>(index);
    for (int32_t i = 0; i < Win7Ctrl::kSlotCount; ++i)
        if (ctrl->slots[static_cast<size_t>(i)].GetId() == id)
            slot = static_cast<uint8_t>(i);
    ctrl->lastClaimedId = id;
    Win7Ctrl::SendClaim(slot, id);
}

void Win7View::Tick()
{
    Win7Ctrl* ctrl = Win7Ctrl::Instance();
    if (ctrl->ended)
        return;
    bool up = false;
    TimeLeftText(endTime, up);
    if (!IsDead(list.Get()) && list->get_gameObject()->get_activeInHierarchy())
        RefreshList();
    if (up)
    {
        // Asked once: the next row fill (the reply's refresh) clears it.
        ctrl->ended = true;
        ctrl->CheckExpiry();
    }
}

void Win7View::OnClose() { UIManager::Close(kWindowId); }

void Win7SubItemCell::Fill(int32_t index)
{
    Ref<System::Object> window = UIManager::GetWindow(Win7SubView::kWindowId);
    if (auto* view = dynamic_cast<Win7SubView*>(window.Get()); !IsDead(view))
        view->FillRow(index, parts);
}

Ref<String> Win7SubView::GetWindowName() { return String::New(u"Wn115Effects"); }

void Win7SubView::OnInit() { InitScrollList(list, hintText, kHintText); }

void Win7SubView::OnShow(bool shown)
{
    if (!shown)
        return;
    Win7Ctrl::Instance()->RebuildActiveList();
    RefreshList();
}

void Win7SubView::RefreshList() { RefreshScrollList(list); }

void Win7SubView::FillRow(int32_t index, Win7SubItemParts& parts)
{
    const bool shown = Win7Ctrl::Instance()->GetEntry(index).GetId() != 0;
    SetActive(parts.marker, shown);
    ShownRow row{parts, index};
    bool known = false;
    for (ShownRow& kept : m_Rows)
        if (kept.parts.marker.Get() == parts.marker.Get())
        {
            kept.index = index;
            known = true;
        }
    if (!known)
        m_Rows.push_back(row);
    StartTicks(*this, 0.0f);
}

void Win7SubView::ShowRow(const ShownRow& row)
{
    const Win7Slot entry = Win7Ctrl::Instance()->GetEntry(row.index);
    if (entry.GetId() == 0 || IsDead(row.parts.marker.Get()))
        return;
    const TimedEntryRow info = ConfigTables::GetTimedEntryRow(entry.GetId());
    SetText(row.parts.nameText, GameText::GetText(info.nameTextId));
    if (DateTime end; EndTimeOf(entry, end))
    {
        endTime = end;
        SetText(row.parts.timeText, GetTimeLeftText());
    }
    else
        SetText(row.parts.timeText, String::Empty());
}

void Win7SubView::Tick()
{
    for (const ShownRow& row : m_Rows)
        ShowRow(row);
}

Ref<String> Win7SubView::GetTimeLeftText() const { return GameUtil::FormatTimeLeft(ConfigTables::GetServerTime(), endTime); }

void Win7SubView::OnClose() { UIManager::Dismiss(kWindowId); }
} // namespace Game
