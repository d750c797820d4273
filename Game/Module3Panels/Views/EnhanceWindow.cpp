#include "Game/Module3Panels/Views/EnhanceWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Module3Panels/PanelEffects.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/Buttons.h"

#include <map>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(EnhanceItemCell) { ZORVO_FIELDS(GAME_ENHANCE_ITEM_CELL_FIELDS) }
GAME_DEFINE_SERIALIZABLE_STRUCT(EnhanceStatRow, "EnhanceStatRow", GAME_ENHANCE_STAT_ROW_FIELDS)
GAME_DEFINE_CLASS(Win32Window)
{
    ZORVO_FIELDS(GAME_ENHANCE_WINDOW_FIELDS)
    ZORVO_METHOD(OnSingle);
    ZORVO_METHOD(OnAuto);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnExtra);
    ZORVO_METHOD(OnMaterial);
}

void RegisterEnhanceWindowScripts()
{
    EnhanceItemCell::StaticClass();
    Win32Window::StaticClass();
}

namespace
{
Win32Ctrl* Enhance() { return Win32Ctrl::Instance(); }
Ref<Win32Window> EnhanceWindowOf() { return UIManager::GetWindowAs<Win32Window>(Win32Window::kWindowId); }

Ref<ZorvoEngine::UI::Button> EnhanceCellButton(const ItemCell& cell)
{
    return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
}

// Through the shared look: a control that takes no tap is drawn switched off, never lit.
void SetInteractable(const Ref<ZorvoEngine::UI::Selectable>& control, bool enabled) { Ui::SwitchControl(control, enabled); }

void ShowText(const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value)
{
    if (IsDead(text.Get()))
        return;
    text->get_gameObject()->SetActive(true);
    text->set_text(value ? value : String::Empty());
}

// The panel effects on the effect manager: each handle names its spawned record.
class EffectManagerPanelEffects final : public IPanelEffects
{
public:
    int32_t Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish) override
    {
        Ref<ZorvoEngine::Transform> parent;
        if (Ref<Win32Window> enhance = System::As<Win32Window>(UIManager::GetWindow(windowId)); !IsDead(enhance.Get()))
            parent = IsDead(enhance->effectAnchor.Get()) ? enhance->get_transform() : enhance->effectAnchor->get_transform();
        else if (Ref<ZorvoEngine::Component> window = System::As<ZorvoEngine::Component>(UIManager::GetWindow(windowId)); !IsDead(window.Get()))
            parent = window->get_transform();
        const int32_t handle = ++m_Next;
        const auto done = [this, handle, finish](const Ref<EffectData>& effect) {
            m_Playing.erase(handle);
            if (finish)
                finish(effect.Get() && effect->HasFlag(EffectData::kStopped));
        };
        const Ref<EffectManager> effects = EffectManager::Instance();
        const Ref<EffectData> record = slow ? effects->PlayEffectWithCallbackEx(kind, id, 5, false, parent, done, 2.0f, 0)
                                            : effects->PlayEffectWithCallback(kind, id, 5, false, parent, done);
        if (!record.Get())
            return 0;
        m_Playing[handle] = record;
        return handle;
    }
    void Stop(int32_t handle) override
    {
        auto it = m_Playing.find(handle);
        if (it == m_Playing.end())
            return;
        const Ref<EffectData> record = it->second;
        EffectManager::StopEffect(Ref<System::Object>(record.Get()));
    }

private:
    int32_t m_Next = 0;
    std::map<int32_t, Ref<EffectData>> m_Playing;
};
} // namespace

void InstallPanelEffects()
{
    static EffectManagerPanelEffects effects;
    SetPanelEffects(&effects);
}

// ---- Cells -------------------------------------------------------------------------------------

void EnhanceItemCell::SetIndex(int32_t index)
{
    if (Ref<Win32Window> window = EnhanceWindowOf(); !IsDead(window.Get()))
        window->FillCell(index, *this);
}

// ---- Window 32 ---------------------------------------------------------------------------------

Ref<String> Win32Window::GetWindowName() { return String::New(u"Wn032Enhance"); }

void Win32Window::OnInit()
{
    Win32View::Install(this);
    if (!IsDead(itemList.Get()))
        itemList->EnsureInitialized();
}

void Win32Window::OnDestroy()
{
    if (m_Tween.Get())
        m_Tween->Kill(false);
    Win32View::Uninstall(this);
    UIWindow::OnDestroy();
}

void Win32Window::OnShow(bool shown)
{
    if (!shown)
        return;
    ResetControls();
    Refresh();
    // The prices of the purchases the window offers (a missing material bought with the
    // enhancement), so that the offer names what it costs.
    const auto& entries = Enhance()->priceEntryIds;
    Ref<System::Array<uint8_t>> ids = System::Array<uint8_t>::New(static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        (*ids)[static_cast<int32_t>(i)] = static_cast<uint8_t>(entries[i]);
    Mod3Sub30Ctrl::Instance()->QueryMany(ids, nullptr, false, nullptr);
}

void Win32Window::OnShowWithParams(const WindowArgs&) { OnShow(true); }

void Win32Window::Refresh()
{
    Win32Ctrl* ctrl = Enhance();
    ctrl->ReloadList();
    RefreshList();
    const ItemInfoRef item = ctrl->GetSelectedItem();
    if (item && item->GetItemId() != 0)
        ItemCellFiller::FillFromItem(itemCell, *item, false);
    else
        ItemCellFiller::HideCell(itemCell);
    FillStatRows();
    // Each cost under its own name, beside what the player holds of it; the extra cost shows only
    // where the extra option is offered (a cost of 0 offers none).
    SetText(costText, GameText::GetTextWith(kCostText, ctrl->GetCurrency3Cost(), PlayerData::Instance()->GetCurrency3()));
    const int32_t extraCost = ctrl->GetCurrency6Cost();
    SetActive(IsDead(extraCostText.Get()) ? nullptr : extraCostText->get_gameObject(), extraCost != 0);
    if (extraCost != 0)
        SetText(extraCostText, GameText::GetTextWith(kExtraCostText, extraCost, GameUtil::GetResourceAmount(42)));
    for (int32_t i = 0; materialCells.Get() && i < materialCells->GetLength() && i < 2; ++i)
    {
        ItemCell& cell = (*materialCells)[i];
        ItemCellFiller::FillByItemId(cell, ctrl->materialItemIds[size_t(i)], 1, ctrl->materialIndex == i);
        SetText(cell.countText, String::Format(u"{0}", GameUtil::CountItem(ctrl->materialItemIds[size_t(i)])));
    }
    if (!ctrl->HasCurrency6Cost())
        ctrl->useExtra = false;
    if (const Ref<ZorvoEngine::UI::Toggle> extra = At(options, 0); !IsDead(extra.Get()))
    {
        extra->SetChecked(ctrl->useExtra, false);
        Game::Ui::SwitchControl(extra, ctrl->GetCurrency6Cost() != 0);
    }
    for (int32_t i = 1; i <= 2; ++i)
        if (const Ref<ZorvoEngine::UI::Toggle> choice = At(options, i); !IsDead(choice.Get()))
            choice->SetChecked(ctrl->materialIndex == i - 1, false);
}

void Win32Window::FillStatRows()
{
    Win32Ctrl* ctrl = Enhance();
    const auto names = ctrl->GetStatNames();
    const auto values = ctrl->GetStatValues();
    const auto gains = ctrl->GetLevelGains();
    const auto textAt = [](const Ref<System::Array<Ref<String>>>& texts, int32_t i) {
        return texts.Get() && i < texts->GetLength() ? (*texts)[i] : nullptr;
    };
    // At most the six rows there are.
    for (int32_t i = 0; statRows.Get() && i < statRows->GetLength() && i < kStatRows; ++i)
    {
        EnhanceStatRow& row = (*statRows)[i];
        const bool shown = names.Get() && i < names->GetLength();
        SetActive(row.row, shown);
        if (!shown)
            continue;
        SetText(row.name, textAt(names, i));
        ShowText(row.value, textAt(values, i));
        ShowText(row.gain, textAt(gains, i));
    }
}

void Win32Window::RefreshList()
{
    if (IsDead(itemList.Get()))
        return;
    itemList->SetCount(Enhance()->GetItemCount());
    itemList->RefreshItems();
}

void Win32Window::FillCell(int32_t index, EnhanceItemCell& cell)
{
    ItemInfoRef item;
    if (!Enhance()->TryGetItemAt(index, item) || !item)
    {
        ItemCellFiller::HideCell(cell.cell);
        return;
    }
    ItemCellFiller::FillFromItem(cell.cell, *item, item->GetSlotId() == Enhance()->selectedSlot);
    Ref<Win32Window> self(this);
    Listen(EnhanceCellButton(cell.cell), [self, index] {
        if (!IsDead(self.Get()))
            self->OnCell(index);
    });
}

void Win32Window::OnCell(int32_t index)
{
    Win32Ctrl* ctrl = Enhance();
    if (index >= ctrl->GetItemCount())
        return;
    ctrl->autoRunning = false;
    ctrl->StopAll();
    StopAutoRun();
    ItemInfoRef item;
    if (ctrl->TryGetItemAt(index, item) && item)
        ctrl->selectedSlot = item->GetSlotId();
    Refresh();
}

void Win32Window::StopAutoRun()
{
    Win32Ctrl* ctrl = Enhance();
    ctrl->autoRunning = false;
    ctrl->extraCheck = false;
}

void Win32Window::OnSingle() { Enhance()->PressSingle(); }
void Win32Window::OnAuto() { Enhance()->PressAuto(); }

void Win32Window::OnClose()
{
    StopAutoRun();
    UIManager::Dismiss(kWindowId);
    Enhance()->StopAll();
}

void Win32Window::OnExtra()
{
    const Ref<ZorvoEngine::UI::Toggle> extra = At(options, 0);
    const bool on = !IsDead(extra.Get()) && extra->get_checked();
    Win32Ctrl* ctrl = Enhance();
    ctrl->useExtra = on && ctrl->HasCurrency6Cost();
    ctrl->extraCheck = ctrl->useExtra;
}

void Win32Window::OnMaterial(int32_t index)
{
    if (index < 0 || index > 1)
        return;
    // The material toggle that the other's choice turns off chooses nothing.
    if (const Ref<ZorvoEngine::UI::Toggle> choice = At(options, index + 1); !IsDead(choice.Get()) && !choice->get_checked())
        return;
    Enhance()->materialIndex = index;
    Refresh();
}

void Win32Window::ResetControls()
{
    SetStatusText(kIdleText);
    SetSingleButtonEnabled(true);
    SetAutoButtonEnabled(true);
    SetOptionEnabledA(true);
    SetOptionEnabledB(true);
    SetOptionEnabledC(true);
    Enhance()->extraCheck = false;
}

void Win32Window::SetSingleButtonEnabled(bool enabled) { SetInteractable(Ref<ZorvoEngine::UI::Selectable>(singleButton.Get()), enabled); }
void Win32Window::SetAutoButtonEnabled(bool enabled) { SetInteractable(Ref<ZorvoEngine::UI::Selectable>(autoButton.Get()), enabled); }
void Win32Window::SetOption(int32_t i, bool enabled) { SetInteractable(Ref<ZorvoEngine::UI::Selectable>(At(options, i).Get()), enabled); }
void Win32Window::SetOptionEnabledA(bool enabled) { SetOption(0, enabled); }
void Win32Window::SetOptionEnabledB(bool enabled) { SetOption(1, enabled); }
void Win32Window::SetOptionEnabledC(bool enabled) { SetOption(2, enabled); }
void Win32Window::SetStatusText(int32_t textId) { SetText(statusText, GameText::GetText(textId)); }

void Win32Window::PlayResultTween(bool allOnes)
{
    if (!allOnes)
    {
        Refresh();
        return;
    }
    Win32Ctrl* ctrl = Enhance();
    ctrl->tweenActive = true;
    if (m_Tween.Get())
        m_Tween->Kill(false);
    // The animated objects swell and settle back, all at once.
    m_Tween = Tweening::Tweens::NewSequence();
    for (int32_t i = 0; animated.Get() && i < animated->GetLength(); ++i)
    {
        const Ref<ZorvoEngine::GameObject> go = (*animated)[i];
        if (IsDead(go.Get()))
            continue;
        const Ref<ZorvoEngine::Transform> t = go->get_transform();
        const auto get = TweenVector3Getter::New([t] { return IsDead(t.Get()) ? Vector3{1, 1, 1} : t->get_localScale(); });
        const auto set = TweenVector3Setter::New([t](Vector3 v) {
            if (!IsDead(t.Get()))
                t->set_localScale(v);
        });
        m_Tween->Insert(0, TweenVector3To(get, set, Vector3{kSwellScale, kSwellScale, kSwellScale}, kSwellSeconds));
        m_Tween->Insert(kSwellSeconds, TweenVector3To(get, set, Vector3{1, 1, 1}, kSwellSeconds));
    }
    ctrl->resultTween = 1;
    Ref<Win32Window> self(this);
    m_Tween->OnComplete(Tweening::TweenCallback::New([self] {
        Win32Ctrl* c = Win32Ctrl::Instance();
        c->tweenActive = false;
        c->resultTween = 0;
        if (!IsDead(self.Get()))
        {
            self->m_Tween = nullptr;
            self->Refresh();
        }
    }));
}

void Win32Window::StopResultTween()
{
    if (m_Tween.Get())
    {
        m_Tween->Kill(false);
        m_Tween = nullptr;
    }
    for (int32_t i = 0; animated.Get() && i < animated->GetLength(); ++i)
        if (const Ref<ZorvoEngine::GameObject> go = (*animated)[i]; !IsDead(go.Get()))
            go->get_transform()->set_localScale(Vector3{1, 1, 1});
}
} // namespace Game
