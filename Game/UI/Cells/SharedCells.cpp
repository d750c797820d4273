#include "Game/UI/Cells/SharedCells.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/EventScripts/ButtonBinding.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/MainScreen/Win41View.h"
#include "Game/Module15/Mod15Relay.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>
#include <cstdlib>

namespace Game
{
using namespace ZorvoEngine::UI;

ZORVO_DEFINE_VALUE_TYPE_IN(CellPartRecord, "Assembly-CSharp.dll", "", "CellPartRecord")
{
    ZORVO_FIELDS(GAME_CELL_PART_RECORD_FIELDS)
}
ZORVO_DEFINE_VALUE_TYPE_IN(CellPartRecord2, "Assembly-CSharp.dll", "", "CellPartRecord2")
{
    ZORVO_FIELDS(GAME_CELL_PART_RECORD2_FIELDS)
}
ZORVO_DEFINE_VALUE_TYPE_IN(CellValueRecord, "Assembly-CSharp.dll", "", "CellValueRecord")
{
    ZORVO_FIELDS(GAME_CELL_VALUE_RECORD_FIELDS)
}
ZORVO_DEFINE_VALUE_TYPE_IN(ItemPartRecord, "Assembly-CSharp.dll", "", "ItemPartRecord")
{
    ZORVO_FIELDS(GAME_ITEM_PART_RECORD_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(SharedButtonCell, "Assembly-CSharp.dll", "", "SharedButtonCell")
{
    ZORVO_FIELDS(GAME_SHARED_BUTTON_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnClick);
}
ZORVO_DEFINE_CLASS_IN(BattleActionCell, "Assembly-CSharp.dll", "", "BattleActionCell")
{
    ZORVO_FIELDS(GAME_BATTLE_ACTION_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
}
ZORVO_DEFINE_CLASS_IN(RewardPageCell, "Assembly-CSharp.dll", "", "RewardPageCell")
{
    ZORVO_FIELDS(GAME_REWARD_PAGE_CELL_FIELDS)
    ZORVO_METHOD(OnCellClick);
}
ZORVO_DEFINE_CLASS_IN(MapPointCell, "Assembly-CSharp.dll", "", "MapPointCell")
{
    ZORVO_FIELDS(GAME_MAP_POINT_CELL_FIELDS)
    ZORVO_METHOD(OnClick);
}
ZORVO_DEFINE_CLASS_IN(ForwardingCell, "Assembly-CSharp.dll", "", "ForwardingCell")
{
    ZORVO_FIELDS(GAME_FORWARDING_CELL_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(GridForwardingCell, "Assembly-CSharp.dll", "", "GridForwardingCell")
{
    ZORVO_FIELDS(GAME_GRID_FORWARDING_CELL_FIELDS)
    ZORVO_CTOR();
}
ZORVO_DEFINE_CLASS_IN(PairForwardingCell, "Assembly-CSharp.dll", "", "PairForwardingCell")
{
    ZORVO_FIELDS(GAME_PAIR_FORWARDING_CELL_FIELDS)
    ZORVO_CTOR();
}
ZORVO_DEFINE_CLASS_IN(CellPartHolder, "Assembly-CSharp.dll", "", "CellPartHolder")
{
    ZORVO_FIELDS(GAME_CELL_PART_HOLDER_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(CellPartHolder2, "Assembly-CSharp.dll", "", "CellPartHolder2")
{
    ZORVO_FIELDS(GAME_CELL_PART_HOLDER2_FIELDS)
    ZORVO_CTOR();
}
ZORVO_DEFINE_CLASS_IN(ValueCell, "Assembly-CSharp.dll", "", "ValueCell")
{
    ZORVO_FIELDS(GAME_VALUE_CELL_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(CallbackCell, "Assembly-CSharp.dll", "", "CallbackCell")
{
    ZORVO_FIELDS(GAME_CALLBACK_CELL_FIELDS)
    ZORVO_METHOD(OnFirst);
    ZORVO_METHOD(OnSecond);
}
ZORVO_DEFINE_CLASS_IN(ObjectIdRelay, "Assembly-CSharp.dll", "", "ObjectIdRelay")
{
    ZORVO_FIELDS(GAME_OBJECT_ID_RELAY_FIELDS)
}

namespace
{
bool CellLive(const System::Object* o) { return !IsDead(o); }

void SetObjectActive(const Ref<ZorvoEngine::Component>& c, bool active)
{
    if (CellLive(c.Get()))
        c->get_gameObject()->SetActive(active);
}

void SetObjectActive(const Ref<GameObject>& go, bool active)
{
    if (CellLive(go.Get()))
        go->SetActive(active);
}

ICellRecordFiller* FillerOf(const Ref<System::Object>& owner)
{
    return CellLive(owner.Get()) ? dynamic_cast<ICellRecordFiller*>(owner.Get()) : nullptr;
}
} // namespace

// ---- Records ----

void CellPartRecord::SetVisible(bool visible) { SetObjectActive(object, visible); }

void CellPartRecord::SetFirstText(const Ref<String>& text)
{
    if (CellLive(firstText.Get()))
        firstText->set_text(text);
}

void CellPartRecord::SetSecondText(const Ref<String>& text)
{
    if (CellLive(secondText.Get()))
        secondText->set_text(text);
}

void CellPartRecord::SetBadge(bool flag)
{
    if (!CellLive(badge.Get()))
        return;
    if (flag)
        badge->set_overrideSprite(UISpriteLoader::FindSprite(String::New(kBadgeSprite)));
    badge->get_gameObject()->SetActive(flag);
}

void CellPartRecord2::Init()
{
    objects = System::Array<Ref<GameObject>>::New(3);
    texts = System::Array<Ref<Text>>::New(3);
}

void ItemPartRecord::Bind(const Ref<GameObject>& root, const std::string& name)
{
    Ref<ZorvoEngine::Transform> found = CellLive(root.Get()) ? GameGeneric::FindChildComponent<ZorvoEngine::Transform>(root, name) : nullptr;
    object = CellLive(found.Get()) ? found->get_gameObject() : nullptr;
    if (!CellLive(object.Get()))
    {
        text = nullptr;
        firstMarker = secondMarker = nullptr;
        return;
    }
    text = GameGeneric::FindChildComponent<Text>(object, kLabelName);
    Ref<ZorvoEngine::Transform> on = GameGeneric::FindChildComponent<ZorvoEngine::Transform>(object, kFirstMarkerName);
    Ref<ZorvoEngine::Transform> off = GameGeneric::FindChildComponent<ZorvoEngine::Transform>(object, kSecondMarkerName);
    firstMarker = CellLive(on.Get()) ? on->get_gameObject() : nullptr;
    secondMarker = CellLive(off.Get()) ? off->get_gameObject() : nullptr;
}

Ref<String> ItemPartRecord::GetText() const
{
    if (!CellLive(text.Get()))
        return String::Empty();
    Ref<String> t = text->get_text();
    return t.Get() ? t : String::Empty();
}

void ItemPartRecord::SetVisible(bool visible) { SetObjectActive(object, visible); }

void ItemPartRecord::SetMarkers(bool flag)
{
    SetObjectActive(firstMarker, flag);
    SetObjectActive(secondMarker, !flag);
}

// ---- SharedButtonCell ----

void SharedButtonCell::Ctor() { binding = System::New<ButtonBinding>(); }

void SharedButtonCell::Bind()
{
    Ref<GameObject> go = get_gameObject();
    firstPart.Bind(go, kFirstPartName);
    secondPart.Bind(go, kSecondPartName);
    if (!CellLive(titleText.Get()))
        titleText = GameGeneric::FindChildComponent<Text>(go, kTitleName);
    if (!CellLive(extra.Get()))
        extra = GameGeneric::FindChildComponent<ZorvoEngine::Behaviour>(go, kExtraName);
    if (!CellLive(valueText.Get()))
        valueText = GameGeneric::FindChildComponent<Text>(go, kValueName);
    if (!CellLive(switchPart.Get()))
        switchPart = GameGeneric::FindChildComponent<UIComponentBase>(go, kSwitchName);
    if (!CellLive(selectable.Get()))
        selectable = go->GetComponent<Selectable>();
    if (!CellLive(tabBar.Get()))
        tabBar = go->GetComponent<TabBarWidget>();
}

void SharedButtonCell::ResetView()
{
    SetObjectActive(Ref<ZorvoEngine::Component>(switchPart.Get()), false);
    if (CellLive(titleText.Get()))
        titleText->set_text(GameText::GetText(kTitleText));
}

void SharedButtonCell::Setup()
{
    Bind();
    ResetView();
}

void SharedButtonCell::SetValueText(const Ref<String>& text)
{
    if (CellLive(valueText.Get()))
        valueText->set_text(text);
}

bool SharedButtonCell::IsSwitchActive() const { return CellLive(switchPart.Get()) && switchPart->IsActive(); }

void SharedButtonCell::SetSwitchVisible(bool visible) { SetObjectActive(Ref<ZorvoEngine::Component>(switchPart.Get()), visible); }

void SharedButtonCell::SetLocked(bool locked)
{
    if (CellLive(selectable.Get()))
        Game::Ui::SwitchControl(selectable, !locked);
    if (!CellLive(tabBar.Get()))
        return;
    switch (tabBar->mode)
    {
    case 1: tabBar->SetAllPartsState(!locked); break;
    case 2:
        for (int32_t i = 0; i < tabBar->selectableStrip.Count(); ++i)
            tabBar->SetTabState(i, !locked);
        break;
    case 3:
        for (int32_t i = 0; i < tabBar->toggleStrip.Count(); ++i)
            tabBar->SetToggleTabState(i, !locked);
        break;
    default: break;
    }
}

void SharedButtonCell::SetMarkers(bool flag)
{
    for (ItemPartRecord* part : {&firstPart, &secondPart})
        if (!String::IsNullOrEmpty(part->GetText()))
            part->SetMarkers(flag);
}

void SharedButtonCell::SetSelected(bool flag)
{
    if (!CellLive(titleText.Get()))
        return;
    secondPart.SetVisible(!flag);
    titleText->get_gameObject()->SetActive(flag);
}

void SharedButtonCell::SetClickHandler(const Ref<GameObjectEventHandler>& handler) { binding->onClickWithTag = handler; }

void SharedButtonCell::OnClick()
{
    if (binding.Get() && binding->onClickWithTag.Get())
        binding->onClickWithTag->Invoke(get_gameObject(), binding->GetTag());
}

void SharedButtonCell::SetTag(int32_t tag)
{
    if (CellLive(selectable.Get()))
        binding->SetTag(tag);
}

// ---- BattleActionCell ----

void BattleActionCell::Ctor()
{
    collapsedSize = Vector2{156, 50};
    expandedSize = Vector2{205, 50};
}

void BattleActionCell::Fill(int32_t index)
{
    actionIndex = index;
    get_gameObject()->SetActive(false);
}

void BattleActionCell::PlayEffect(int32_t id)
{
    if (CellLive(effect.Get()) && effectId == id)
        return;
    StopEffect();
    effect = EffectManager::Instance()->PlayEffectEx(0, static_cast<uint16_t>(id), 1, false, get_transform());
    effectId = id;
}

void BattleActionCell::StopEffect()
{
    if (effect.Get())
        EffectManager::StopEffect(Ref<System::Object>(effect.Get()));
    effect = nullptr;
    effectId = 0;
}

void BattleActionCell::UpdateHighlight()
{
    BattleWindow* window = BattleWindow::Find();
    if (!window || !CellLive(background.Get()))
        return;
    Ref<ZorvoEngine::RectTransform> rect = background->get_rectTransform();
    if (window->GetChosenSlot() == actionIndex)
    {
        Ref<ZorvoEngine::RectTransform> own = System::As<ZorvoEngine::RectTransform>(get_transform());
        const float x = own.Get() ? own->get_anchoredPosition().x : 0.0f;
        rect->set_sizeDelta(Vector2{expandedSize.x - std::fabs(x), expandedSize.y});
        if (playsEffects)
            PlayEffect(kHighlightEffect);
        return;
    }
    const Vector2 size = rect->get_sizeDelta();
    if (size.x == collapsedSize.x && size.y == collapsedSize.y)
        return;
    rect->set_sizeDelta(collapsedSize);
    if (playsEffects)
        PlayEffect(kNormalEffect);
}

// ---- RewardPageCell ----

void RewardPageCell::FillPage(int32_t page)
{
    if (!cells.Get())
        return;
    const int32_t n = cells->GetLength();
    const std::vector<Win89RewardEntry>& rewards = Win89Ctrl::Instance()->rewards;
    for (int32_t e = page * n; e < page * n + n; ++e)
    {
        ItemCell& cell = (*cells)[e % n];
        if (e >= 0 && e < static_cast<int32_t>(rewards.size()) && rewards[static_cast<size_t>(e)].id != 0)
        {
            const Win89RewardEntry& r = rewards[static_cast<size_t>(e)];
            ItemCellFiller::FillFromReward(cell, CellReward{r.id, r.kind, r.amount, r.quality, r.name, r.noGlow}, false, false);
        }
        else
        {
            ItemCellFiller::HideCell(cell);
        }
    }
}

void RewardPageCell::OnCellClick(int32_t i)
{
    if (!cells.Get())
        return;
    const std::string name = get_gameObject()->get_name()->ToUtf8();
    char* end = nullptr;
    const long page = std::strtol(name.c_str(), &end, 10);
    if (name.empty() || end != name.c_str() + name.size())
        return; // a page object's name is its page number
    const long index = i + static_cast<long>(cells->GetLength()) * page;
    const std::vector<Win89RewardEntry>& rewards = Win89Ctrl::Instance()->rewards;
    if (index < 0 || index >= static_cast<long>(rewards.size()))
        return;
    const Win89RewardEntry& entry = rewards[static_cast<size_t>(index)];
    if ((entry.flags & 1) != 0)
        RoleListFilter::Instance()->OpenRolePicker(entry.id, nullptr);
    else
        GameUtil::ShowItemTip(entry.id);
}

void RewardPageCell::Close()
{
    UIManager::Close(kRewardWindow);
}

// ---- MapPointCell ----

void MapPointCell::Fill(int32_t index)
{
    Win41View* owner = Win41View::Find();
    const MapUnitIcon* unit = owner ? owner->GetUnitIcon(index) : nullptr;
    if (!unit)
        return;
    if (CellLive(icon.Get()))
    {
        icon->set_sprite(UISpriteLoader::FindSprite(unit->GetIconName()));
        icon->set_color(ZorvoEngine::Color{unit->r / 255.0f, unit->g / 255.0f, unit->b / 255.0f, unit->a / 255.0f});
    }
    if (CellLive(nameText.Get()))
        nameText->set_text(unit->GetName().Get() ? unit->GetName() : String::Empty());
    // The unit's source and id, and its place on the map.
    byteValue = unit->GetSource();
    shortValue = unit->GetId();
    position = unit->GetMapPosition();
}

void MapPointCell::OnClick()
{
    if (Win41View* owner = Win41View::Find())
        owner->OnUnitRowClicked(byteValue, shortValue, position.x, position.y);
}

// ---- Forwarding cells ----

void ForwardingCell::SetIndex(int32_t index)
{
    if (ICellRecordFiller* filler = FillerOf(owner))
        filler->FillCell(index, *this);
}

void GridForwardingCell::Ctor()
{
    items = System::Array<ItemCell>::New(kItemCount);
    parts = System::Array<CellPartRecord>::New(kPartCount);
}

void GridForwardingCell::SetIndex(int32_t index)
{
    if (ICellRecordFiller* filler = FillerOf(owner))
        filler->FillGridCell(index, *this);
}

void PairForwardingCell::Ctor() { parts = System::Array<CellPartRecord>::New(2); }

void PairForwardingCell::SetIndex(int32_t index)
{
    for (int32_t slot = 0; slot < 2; ++slot)
        if (ICellRecordFiller* filler = FillerOf(RoleListFilter::Instance()->GetWin16View()))
            filler->FillPairCell(index, slot, *this);
}

// ---- CallbackCell and callback objects ----

void CallbackCell::OnFirst()
{
    if (first.Get())
        first->Invoke();
}

void CallbackCell::OnSecond()
{
    if (second.Get())
        second->Invoke();
}

Ref<BoolHandler> CellCallbacks::ShowHide(const Ref<GameObject>& target)
{
    return BoolHandler::New([target](bool on) { SetObjectActive(target, on); });
}

Ref<ActionHandler> CellCallbacks::Forward(const Ref<ActionHandler>& callback)
{
    return ActionHandler::New([callback] {
        if (callback.Get())
            callback->Invoke();
    });
}

Ref<ActionHandler> CellCallbacks::ItemTip(uint16_t itemId)
{
    return ActionHandler::New([itemId] { GameUtil::ShowItemTip(itemId); });
}

Ref<ActionHandler> CellCallbacks::BagItemTip(uint16_t slotId)
{
    return ActionHandler::New([slotId] { GameUtil::ShowItemInfoTip(*GameUtil::GetBagItem(slotId)); });
}

Ref<ActionHandler> CellCallbacks::FeatureRelay(int32_t value, bool flag)
{
    return ActionHandler::New([value, flag] {
        if (flag)
            Mod15Relay::Send(value);
    });
}

void ObjectIdRelay::Invoke(const GameObjectRef& sender)
{
    IObjectResult* source = target.Get() ? dynamic_cast<IObjectResult*>(target.Get()) : nullptr;
    if (!source)
        System::ThrowNullReferenceException();
    GameObjectRef result = source->GetResult(sender);
    if (callback.Get())
        callback->Invoke(result, id, flag);
}

Ref<GameObjectHandler> ObjectIdRelay::AsHandler()
{
    Ref<ObjectIdRelay> self(this);
    return GameObjectHandler::New([self](GameObjectRef sender) { self->Invoke(sender); });
}
} // namespace Game
