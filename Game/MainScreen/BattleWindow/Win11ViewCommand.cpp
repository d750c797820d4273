// The battle window's action bar (six slots in a basic and a full mode, the toggle between them,
// the slot press and the action's details) and the cards of the player's units.
#include "Game/MainScreen/BattleWindow/Win11View.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Roles/ActionText.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
using namespace ScreenWidgets;

namespace
{
constexpr int32_t kLockedSlotText = 100455;
constexpr int32_t kToggleToBasicText = 21711;
constexpr int32_t kToggleToFullText = 21712;
constexpr uint16_t kAllOutAction = 251;
constexpr uint16_t kEnergyFull = 10000;
constexpr int32_t kSlotPressEffect = 38;
constexpr int32_t kSlotGlowEffect = 42;

const Color kGreyIcon = Rgb(153, 153, 153);
const Color kWhiteIcon = Rgb(255, 255, 255);
const Color kLabelUsable = Rgb(255, 232, 193);
const Color kLabelUnusable = Rgb(80, 80, 80);

void CommandColourOf(const Ref<ZorvoEngine::UI::Graphic>& graphic, Color colour)
{
    if (Live(graphic))
        graphic->set_color(colour);
}

Ref<ZorvoEngine::RectTransform> CommandRectOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return Live(button) ? button->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>() : nullptr;
}

BattleScene* CommandScene() { return BattleScene::Instance().Get(); }
} // namespace

// ---- Action bar ----

int32_t Win11View::GetActionState(BattleUnit& unit, const ActionChoice& entry) { return BattleCalc::CheckActionReady(unit, entry); }

void Win11View::BeginUnitCommand(const BattleUnit& unit)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unit.serial); Live(card) && Live(Highlight))
    {
        Highlight->SetParent(card->CachedTransform(), false);
        if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(Highlight.Get())))
            rect->set_anchoredPosition(Vector2{0, 0});
        Highlight->get_gameObject()->SetActive(true);
    }
    ChosenSlot = -1;
    Busy = false;
    RefreshActionBar(unit, true);
    SelectCard(unit.serial);
    ShowAllCards();
}

void Win11View::RefreshActionBar(const BattleUnit& constUnit, bool fullMode)
{
    if (!Slots.Get())
        return;
    BattleUnit& unit = const_cast<BattleUnit&>(constUnit);
    const UnitStateBlock& st = unit.data.State;
    std::vector<uint16_t> placed;
    placed.reserve(3);
    const uint8_t formationSlot = unit.GetSlot();
    PlayerData* player = PlayerData::Instance();
    int32_t filled = 0;
    const int32_t count = std::min<int32_t>(kSlotCount, Slots->GetLength());
    for (int32_t i = 0; i < count; ++i)
    {
        ActionSlot& slot = (*Slots)[i];
        if (Live(slot.KindFrame))
            slot.KindFrame->get_gameObject()->SetActive(true);
        if (Live(slot.Label))
            slot.Label->get_rectTransform()->set_anchoredPosition(Vector2{11.4f, 0});
        if (Live(slot.Icon))
        {
            slot.Icon->set_sprite(NamedSprite(kSlotBackground));
            slot.Icon->set_color(kGreyIcon);
        }
        ActionChoice candidate{};
        int32_t mark = 1;
        if (fullMode)
        {
            if (std::find(placed.begin(), placed.end(), st.FullEnergy.ActionId) == placed.end())
            {
                candidate = st.FullEnergy;
                if (unit.GetEnergy() < kEnergyFull)
                    mark = 0;
            }
            if (candidate.ActionId != 0)
                placed.push_back(candidate.ActionId);
            else if (st.Skills.Get())
            {
                for (const ActionChoice& e : *st.Skills)
                    if (e.ActionId != 0 && std::find(placed.begin(), placed.end(), e.ActionId) == placed.end() && e.Value2 <= 5)
                    {
                        candidate = e;
                        placed.push_back(e.ActionId);
                        break;
                    }
            }
        }
        else if (i == 0)
        {
            candidate = st.Normal;
            if (!player->HasFlag(844))
                mark = 3;
        }
        else if (i == 1)
        {
            candidate = st.SecondBasic;
            if (!player->HasFlag(806))
                mark = 3;
        }
        else if (i == 2)
            candidate = st.Fourth;
        if (candidate.ActionId == 0)
        {
            if (Live(slot.Root))
                slot.Root->SetActive(false);
            continue;
        }
        int32_t state = mark;
        if (mark == 1)
        {
            state = GetActionState(unit, candidate);
            // The statuses that silence a unit leave it its two basic actions.
            if (candidate.ActionId != st.Normal.ActionId && candidate.ActionId != st.SecondBasic.ActionId && unit.HasCounter(7))
                state = 0;
        }
        const BattleActionRow row = ConfigTables::GetBattleActionRow(candidate.ActionId);
        Write(slot.Label, GameText::GetText(int32_t(row.nameTextId)));
        if (Live(slot.KindFrame))
            slot.KindFrame->set_sprite(NamedSprite(kKindFrames[row.kind >= 1 && row.kind <= 4 ? row.kind - 1 : 4]));
        slot.State = state;
        BindSlotButton(slot.Button, i, PressRecord{candidate, formationSlot, state});
        // An action that cannot be used now (short of energy, cooling down, silenced) is drawn as
        // one that takes no taps, its label greyed; a locked one still says why it is locked.
        if (Live(slot.Button))
            Game::Ui::SwitchControl(slot.Button, state == 1 || state == 3);
        CommandColourOf(Ref<ZorvoEngine::UI::Graphic>(slot.Label.Get()), state == 1 ? kLabelUsable : kLabelUnusable);
        if (candidate.ActionId == CommandScene()->selection.actionId)
            CommandColourOf(Ref<ZorvoEngine::UI::Graphic>(slot.Icon.Get()), kWhiteIcon);
        if (Live(slot.Root))
            slot.Root->SetActive(true);
        if (i == 0)
        {
            if (GameUtil::IsKind3Or4(row.value7) && state == 1)
            {
                if (!m_GlowEffect && Live(slot.Root))
                    m_GlowEffect = EffectManager::Instance()->PlayEffect(0, kSlotGlowEffect, true, slot.Root->get_transform());
            }
            else
            {
                EffectManager::StopEffect(Ref<System::Object>(m_GlowEffect.Get()));
                m_GlowEffect = nullptr;
            }
        }
        ++filled;
    }
    // The toggle takes the first slot the actions left free: a hidden slot before the last filled one
    // is free too, so no action is written over.
    int32_t toggle = -1;
    for (int32_t i = 0; i < count; ++i)
        if (!Live((*Slots)[i].Root) || !(*Slots)[i].Root->get_activeSelf())
        {
            toggle = i;
            break;
        }
    if (toggle >= 0 && filled < kSlotCount)
    {
        ActionSlot& slot = (*Slots)[toggle];
        // The toggle is no command: a card's tap never presses it, and it always takes taps.
        slot.State = 0;
        if (Live(slot.Button))
            Game::Ui::SwitchControl(slot.Button, true);
        if (Live(slot.Root))
            slot.Root->SetActive(true);
        if (Live(slot.KindFrame))
            slot.KindFrame->get_gameObject()->SetActive(false);
        if (Live(slot.Label))
            slot.Label->get_rectTransform()->set_anchoredPosition(Vector2{0, 0});
        CommandColourOf(Ref<ZorvoEngine::UI::Graphic>(slot.Label.Get()), kLabelUsable);
        System::WeakRef<Win11View> weak = Ref<Win11View>(this);
        const int32_t serial = unit.serial;
        ReplaceClick(slot.Button, [weak, serial, fullMode] {
            Ref<Win11View> self = weak.Lock();
            const Ref<BattleUnit>& u = CommandScene()->GetUnitBySerial(serial);
            if (Live(self) && u)
                self->RefreshActionBar(*u, !fullMode);
        });
        Write(slot.Label, GameText::GetText(fullMode ? kToggleToBasicText : kToggleToFullText));
        if (Live(slot.Icon))
            slot.Icon->set_sprite(NamedSprite(fullMode ? kToggleFull : kToggleBasic));
    }
    Busy = false;
}

void Win11View::BindSlotButton(const Ref<ZorvoEngine::UI::Button>& button, int32_t index, const PressRecord& record)
{
    if (!Live(button))
        return;
    System::WeakRef<Win11View> weak = Ref<Win11View>(this);
    ReplaceClick(button, [weak, index, record] {
        if (Ref<Win11View> self = weak.Lock(); Live(self))
            self->OnSlotClicked(index, record);
    });
    // The guided introduction hears every press.
    if (!GameUtil::IsFlag1996Set())
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([] { Win56Ctrl::Instance()->OnBattleEvent(); }));
}

void Win11View::OnSlotClicked(int32_t index, const PressRecord& record)
{
    if (record.state == 3)
    {
        GameUtil::ShowMessage(GameText::GetText(kLockedSlotText), kMessageNotice);
        return;
    }
    if (record.state != 1 || Busy)
        return;
    BattleScene* scene = CommandScene();
    if (!scene->PreviewAction(CommandSelection{record.entry.ActionId, record.slot}))
        return;
    Busy = true;
    const Ref<BattleUnit>& unit = scene->GetUnitAt(0, record.slot);
    if (unit)
        SelectCard(unit->serial);
    SetBannerHintVisible(false);
    const bool allOut = record.entry.ActionId == kAllOutAction;
    SetBannerText(GameText::GetText(allOut ? 21674 : unit && unit->data.State.Normal.ActionId == kAllOutAction ? 21673 : 21675));
    for (int32_t i = 0; Slots.Get() && i < Slots->GetLength(); ++i)
        CommandColourOf(Ref<ZorvoEngine::UI::Graphic>((*Slots)[i].Icon.Get()), i == index ? kWhiteIcon : kGreyIcon);
    const BattleActionRow row = ConfigTables::GetBattleActionRow(record.entry.ActionId);
    if (unit)
        ShowCardActionRow(unit->serial, row, true);
    scene->selection = CommandSelection{record.entry.ActionId, record.slot};
    ShowActionDetail(record.entry);
    if (Slots.Get() && index < Slots->GetLength())
    {
        const ActionSlot& slot = (*Slots)[index];
        if (Ref<ZorvoEngine::RectTransform> rect = CommandRectOf(slot.Button))
        {
            const Vector2 rest = SlotRestSize;
            Ref<Tweening::Tweener> grow = TweenVector3To(
                TweenVector3Getter::New([rect] { return Vector3{rect->get_sizeDelta().x, rect->get_sizeDelta().y, 0}; }),
                TweenVector3Setter::New([rect](Vector3 v) { rect->set_sizeDelta(Vector2{v.x, v.y}); }),
                Vector3{SlotPressedSize.x, SlotPressedSize.y, 0}, 0.15f);
            grow->OnComplete(Tweening::TweenCallback::New([rect, rest] {
                if (!IsDead(rect.Get()))
                    TweenVector3To(TweenVector3Getter::New([rect] { return Vector3{rect->get_sizeDelta().x, rect->get_sizeDelta().y, 0}; }),
                                   TweenVector3Setter::New([rect](Vector3 v) { rect->set_sizeDelta(Vector2{v.x, v.y}); }),
                                   Vector3{rest.x, rest.y, 0}, 0.15f);
            }));
        }
        System::WeakRef<Win11View> weak = Ref<Win11View>(this);
        if (Live(slot.Root))
            EffectManager::Instance()->PlayEffectWithCallback(0, kSlotPressEffect, 5, false, slot.Root->get_transform(),
                                                              [weak](const Ref<EffectData>&) {
                                                                  if (Ref<Win11View> self = weak.Lock(); Live(self))
                                                                      self->Busy = false;
                                                              });
    }
}

namespace
{
bool ReadySlot(const ActionSlot& slot) { return slot.State == 1 && Live(slot.Root) && slot.Root->get_activeSelf() && Live(slot.Button); }
} // namespace

bool Win11View::PressFirstReadyCommand()
{
    for (int32_t i = 0; Slots.Get() && i < Slots->GetLength(); ++i)
    {
        ActionSlot& slot = (*Slots)[i];
        if (ReadySlot(slot))
        {
            slot.Button->Press();
            return true;
        }
    }
    return false;
}

bool Win11View::HasReadyCommand() const
{
    for (int32_t i = 0; Slots.Get() && i < Slots->GetLength(); ++i)
        if (ReadySlot((*Slots)[i]))
            return true;
    return false;
}

void Win11View::RefreshCardTaps()
{
    for (const auto& [id, card] : m_Cards)
        if (Live(card))
            card->RefreshTappable();
}

void Win11View::ShowActionDetail(const ActionChoice& entry)
{
    const BattleActionRow row = ConfigTables::GetBattleActionRow(entry.ActionId);
    Write(Detail.Name, GameText::GetText(int32_t(row.nameTextId)));
    if (Live(Detail.Icon))
        Detail.Icon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetNumberedSprite(row.value18)));
    CommandColourOf(Detail.Tint, UIPalette::GetColorByIndex(row.kind));
    Write(Detail.KindText, GameText::GetTextWith(21166, GameText::GetText(21294 + row.value10),
                                                GameText::GetText(21289 + row.kind)));
    Write(Detail.Description, ActionText::FormatActionText(row.id, entry.Level));
    if (Live(Detail.Root))
        Detail.Root->SetActive(true);
}

void Win11View::HideActionDetail()
{
    if (Live(Detail.Root))
        Detail.Root->SetActive(false);
}

// ---- Cards ----

Ref<BattleUnitCard> Win11View::GetUnitCard(int32_t unitId) const
{
    for (const auto& [id, card] : m_Cards)
        if (id == unitId)
            return card;
    return nullptr;
}

void Win11View::AddUnitCard(const BattleUnit& unit)
{
    if (!m_CardPool || GetUnitCard(unit.serial))
        return;
    Ref<BattleUnitCard> card = m_CardPool->Get();
    card->Setup(unit.serial, unit.GetUnitId(), 1.0f, 0.0f);
    const float n = float(m_Cards.size());
    card->CachedTransform()->set_localPosition(Vector3{CardOrigin.x + CardStep.x * n, CardOrigin.y + CardStep.y * n,
                                                       CardOrigin.z + CardStep.z * n});
    m_Cards.emplace_back(int32_t(unit.serial), card);
    card->CachedTransform()->SetSiblingIndex(int32_t(m_Cards.size()));
}

void Win11View::ShowAllCards()
{
    for (const auto& [id, card] : m_Cards)
        if (Live(card))
            card->CachedGameObject()->SetActive(true);
}

void Win11View::SelectCard(int32_t unitId)
{
    for (const auto& [id, card] : m_Cards)
    {
        if (!Live(card))
            continue;
        card->SetArmed(id == unitId);
        card->CachedGameObject()->SetActive(id == unitId);
    }
}

void Win11View::SetCardHp(int32_t unitId, float fraction)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unitId); Live(card))
        card->SetHp(fraction);
}

void Win11View::SetCardEnergy(int32_t unitId, float fraction)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unitId); Live(card))
        card->SetEnergy(fraction);
}

void Win11View::PlayCardEnergyBurst(int32_t unitId)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unitId); Live(card))
        card->SetGlow(1);
}

void Win11View::DisableCard(int32_t unitId)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unitId); Live(card))
        card->Disable();
}

void Win11View::ShowCardActionRow(int32_t unitId, const BattleActionRow& row, bool flag)
{
    if (Ref<BattleUnitCard> card = GetUnitCard(unitId); Live(card))
        card->ShowAction(GameText::GetText(int32_t(row.nameTextId)), row.kind, flag);
}

void Win11View::ShowCardAction(int32_t unitId, uint16_t actionId, bool flag)
{
    ShowCardActionRow(unitId, ConfigTables::GetBattleActionRow(actionId), flag);
}

void Win11View::ShowPlannedActions(bool flag)
{
    BattleScene* scene = CommandScene();
    CommandList plan;
    if (scene->roundCommands.Get())
        scene->roundCommands->TryGetValue(BattleFlow::Instance()->GetTurn(), plan);
    for (const auto& [id, card] : m_Cards)
    {
        const Ref<BattleUnit>& unit = scene->GetUnitBySerial(id);
        if (!unit)
            continue;
        BattleActionRow row{};
        if (plan.Get())
            for (int32_t i = 0; i < plan->Count(); ++i)
            {
                const BattleCommand& c = plan->get_Item(i);
                if (c.side == 0 && c.slot == unit->GetSlot())
                {
                    row = ConfigTables::GetBattleActionRow(c.actionId);
                    break;
                }
            }
        if (row.id == 0)
        {
            if (!unit->IsPresent())
                continue;
            const ActionChoice chosen = BattleCalc::PreviewAction(scene->GetOwnSetting(), *unit);
            row = ConfigTables::GetBattleActionRow(chosen.ActionId);
            if (row.id == 0)
                continue;
        }
        ShowCardActionRow(id, row, flag);
    }
}

void Win11View::ClearCardActions()
{
    for (const auto& [id, card] : m_Cards)
        if (Live(card))
            card->ShowAction(String::Empty(), 0, false);
}

void Win11View::RemoveCard(const Ref<BattleUnitCard>& card)
{
    auto it = std::find_if(m_Cards.begin(), m_Cards.end(), [&](const auto& entry) { return entry.second.Get() == card.Get(); });
    if (it == m_Cards.end())
        return;
    m_Cards.erase(it);
    if (m_CardPool && Live(card))
        m_CardPool->Release(card);
}

void Win11View::ClearCards()
{
    for (const auto& [id, card] : m_Cards)
        if (m_CardPool && Live(card))
            m_CardPool->Release(card);
    m_Cards.clear();
}
} // namespace Game
