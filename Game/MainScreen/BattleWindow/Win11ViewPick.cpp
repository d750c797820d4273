// The battle window's unit picking and unit panel, and its floating texts and place markers.
#include "Game/MainScreen/BattleWindow/Win11View.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleSlotMarker.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <algorithm>
#include <charconv>

namespace Game
{
using namespace ScreenWidgets;

namespace
{
constexpr int32_t kNoIconsText = 20981;
constexpr int32_t kPercentText = 20980;
constexpr int32_t kTouchEnded = 3;

// The three looks of a state mark: first graphic, second graphic and shadow.
struct MarkLook
{
    Color first, second, shadow;
};
const MarkLook kMarkLooks[3] = {
    {Rgb(99, 99, 99), Rgb(132, 132, 123), Rgb(30, 13, 6)},
    {Rgb(25, 190, 64), Rgb(238, 255, 92), Rgb(10, 123, 23)},
    {Rgb(199, 25, 25), Rgb(255, 202, 223), Rgb(127, 21, 17)},
};

BattleScene* PickScene() { return BattleScene::Instance().Get(); }

// The unit id an object's name gives, when the whole name is a decimal number.
bool PickUnitId(const Ref<ZorvoEngine::GameObject>& object, int32_t& id)
{
    const Ref<String> name = object->get_name();
    if (!name.Get())
        return false;
    const std::string text = name->ToUtf8();
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, id);
    return error == std::errc() && at == end && !text.empty();
}

// The hits of the ray, nearest first (equal distances keep the order the physics gave).
struct PickHit
{
    float distance;
    Ref<ZorvoEngine::Transform> transform;
};
} // namespace

// ---- Picking ----

void Win11View::PickByTouch()
{
    if (ZorvoEngine::Input::get_touchCount() == 0)
        return;
    if (int32_t(ZorvoEngine::Input::GetTouch(0).get_phase()) != kTouchEnded)
        return;
    PickAt(ZorvoEngine::Input::get_mousePosition());
}

void Win11View::PickByMouse()
{
    if (ZorvoEngine::Input::GetMouseButtonDown(0))
        PickAt(ZorvoEngine::Input::get_mousePosition());
}

void Win11View::PickAt(Vector3 screenPoint)
{
    const Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (Live(camera))
        PickAlong(camera->ScreenPointToRay(screenPoint));
}

void Win11View::PickAlong(const ZorvoEngine::Ray& ray)
{
    const Ref<System::Array<ZorvoEngine::RaycastHit>> found = ZorvoEngine::Physics::RaycastAll(ray);
    std::vector<PickHit> hits;
    for (int32_t i = 0; found.Get() && i < found->GetLength(); ++i)
        hits.push_back(PickHit{(*found)[i].get_distance(), (*found)[i].get_transform()});
    std::stable_sort(hits.begin(), hits.end(), [](const PickHit& a, const PickHit& b) { return a.distance < b.distance; });
    for (const PickHit& hit : hits)
    {
        if (!Live(hit.transform) || IsDead(hit.transform->GetComponent<ActionPlayer>().Get()))
            continue;
        int32_t id = 0;
        if (!PickUnitId(hit.transform->get_gameObject(), id))
            continue;
        if (BattleFlow::Instance()->GetPhase() == kCommandPhase)
            PickScene()->ConfirmAction(id);
        else
            ShowUnitPanel(id);
        return;
    }
    if (Live(UnitPanel.panelRoot) && UnitPanel.panelRoot->get_activeSelf())
        HideUnitPanel();
}

// ---- Unit panel ----

bool Win11View::ShowUnitPanel(int32_t unitId)
{
    const Ref<BattleUnit>& unit = PickScene()->GetUnitBySerial(unitId);
    if (!unit)
        return false;
    SelectedUnit = unitId;
    RefreshUnitStatus();
    const float fraction = unit->view ? unit->view->GetHpRatio() : 1.0f;
    if (Live(UnitPanel.ratioBar))
        UnitPanel.ratioBar->set_fillAmount(fraction);
    ColourHpBar();
    if (Live(UnitPanel.panelRoot))
        UnitPanel.panelRoot->SetActive(true);
    if (ChatCtrl::Instance()->HasChatWindow() && PickScene()->IsRunning())
        ChatCtrl::Instance()->CollapseChatWindow();
    if (Live(UnitPanel.tintGraphic))
        UnitPanel.tintGraphic->set_color(unit->GetSide() == 0 ? Rgb(89, 217, 139) : Rgb(255, 0, 0));
    SetUnitNameText(unit->data.Name, fraction);
    if (Live(UnitPanel.unitIcon))
    {
        ISpriteSource* sprites = GetSpriteSource();
        const uint16_t number = ConfigTables::GetEffectDisplayRow(unit->GetUnitId()).iconNumber;
        UnitPanel.unitIcon->set_sprite(
            sprites ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(BattleUnitCard::PortraitName(number))) : nullptr);
    }
    return true;
}

void Win11View::HideUnitPanel()
{
    SelectedUnit = 0;
    if (Live(UnitPanel.panelRoot))
        UnitPanel.panelRoot->SetActive(false);
    if (ChatCtrl::Instance()->HasChatWindow() && PickScene()->IsRunning())
        ChatCtrl::Instance()->CollapseChatWindow();
}

void Win11View::RefreshUnitStatus()
{
    const Ref<BattleUnit>& unit = PickScene()->GetUnitBySerial(SelectedUnit);
    if (!unit)
        return;
    const int32_t last = std::min<int32_t>(BattleUnit::kStatusSlots - 1, 11);
    for (int32_t i = 1; i <= last; ++i)
    {
        const UnitStatusSlot& entry = unit->statusSlots[size_t(i)];
        const bool empty = entry.def.id == 0;
        if (i <= 5)
        {
            if (!UnitPanel.stateMarks.Get() || i - 1 >= UnitPanel.stateMarks->GetLength())
                continue;
            const Win11StateMark& mark = (*UnitPanel.stateMarks)[i - 1];
            const MarkLook& look = kMarkLooks[empty ? 0 : BitFlags::TestUInt16Bit(entry.def.value13, 1) ? 2 : 1];
            if (Live(mark.firstGraphic))
                mark.firstGraphic->set_color(look.first);
            if (Live(mark.secondGraphic))
                mark.secondGraphic->set_color(look.second);
            if (Live(mark.markShadow))
                mark.markShadow->set_effectColor(look.shadow);
            continue;
        }
        if (!UnitPanel.iconSlots.Get() || i - 6 >= UnitPanel.iconSlots->GetLength())
            continue;
        Win11IconSlot& slot = (*UnitPanel.iconSlots)[i - 6];
        const uint16_t icon = entry.def.iconNumber;
        if (empty || icon == 0)
        {
            if (Live(slot.slotObject))
                slot.slotObject->SetActive(false);
            continue;
        }
        if (icon != slot.slotIconNumber && Live(slot.slotIcon))
        {
            slot.slotIcon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetNumberedSprite(icon)));
            slot.slotIconNumber = icon;
        }
        if (Live(slot.slotNumberLabel))
            slot.slotNumberLabel->set_text(String::New(std::to_string(entry.roundsLeft)));
        if (Live(slot.slotObject))
            slot.slotObject->SetActive(true);
    }
    bool anyIcon = false;
    for (int32_t k = 0; UnitPanel.iconSlots.Get() && k < UnitPanel.iconSlots->GetLength(); ++k)
    {
        const Ref<ZorvoEngine::GameObject>& object = (*UnitPanel.iconSlots)[k].slotObject;
        anyIcon = anyIcon || (Live(object) && object->get_activeSelf());
    }
    if (Live(UnitPanel.emptyHint))
        UnitPanel.emptyHint->set_text(anyIcon ? String::Empty() : GameText::GetText(kNoIconsText));
}

void Win11View::RefreshUnitPanelIfShown()
{
    if (Live(UnitPanel.panelRoot) && UnitPanel.panelRoot->get_activeSelf())
        RefreshUnitStatus();
}

void Win11View::ColourHpBar()
{
    if (!Live(UnitPanel.ratioBar))
        return;
    const float fill = UnitPanel.ratioBar->get_fillAmount();
    UnitPanel.ratioBar->set_color(fill >= 0.5f ? Rgb(156, 255, 88) : fill >= 0.3f ? Rgb(255, 255, 0) : Rgb(255, 0, 0));
}

void Win11View::SetUnitNameText(const Ref<String>& name, float fraction)
{
    const float percent = fraction * 100.0f;
    // A fraction outside 0..1 (or one that is not a number) shows 100.
    const int32_t p = percent >= 0.0f && percent <= 100.0f ? int32_t(percent) : 100;
    if (Live(UnitPanel.captionLabel))
        UnitPanel.captionLabel->set_text(
            String::Concat(name.Get() ? name : String::Empty(), GameText::GetTextWith(kPercentText, p)));
}

void Win11View::AnimateUnitHp(int32_t unitId, const Ref<String>& name, float fraction)
{
    if (unitId != SelectedUnit || !Live(UnitPanel.panelRoot) || !UnitPanel.panelRoot->get_activeSelf() ||
        !Live(UnitPanel.ratioBar))
        return;
    const Ref<ZorvoEngine::UI::Image> bar = UnitPanel.ratioBar;
    System::WeakRef<Win11View> weak = Ref<Win11View>(this);
    Ref<Tweening::Tweener> tween = TweenFloatTo(System::Func<float>::New([bar] { return IsDead(bar.Get()) ? 0.0f : bar->get_fillAmount(); }),
                                                System::Action<float>::New([bar](float v) {
                                                    if (!IsDead(bar.Get()))
                                                        bar->set_fillAmount(v);
                                                }),
                                                fraction, 0.8f * BattleFlow::Instance()->GetSpeed());
    tween->SetEase(Tweening::Ease::Linear);
    tween->OnComplete(Tweening::TweenCallback::New([weak, name, fraction] {
        if (Ref<Win11View> self = weak.Lock(); Live(self))
        {
            self->ColourHpBar();
            self->SetUnitNameText(name, fraction);
        }
    }));
}

// ---- Floating texts and place markers ----

Ref<System::IEnumerator> Win11View::PlayFloatTexts(const Ref<BattleUnitView>& view, const std::vector<FloatTextEntry>& entries)
{
    return FloatTextRoutine(view, entries);
}

Ref<System::IEnumerator> Win11View::FloatTextRoutine(Ref<BattleUnitView> view, std::vector<FloatTextEntry> entries)
{
    Ref<Win11View> self(this);
    float offset = 0;
    for (const FloatTextEntry& entry : entries)
    {
        if (IsDead(self.Get()) || !self->m_FloatTextPool)
            co_return;
        Ref<BattlePopup> text = self->m_FloatTextPool->Get();
        if (Live(text) && view && view->HasLiveModel())
            offset += text->ShowAt(view->GetModel()->get_transform(),
                                   PopupEntry{uint8_t(entry.kind), entry.caption, entry.valueText}, offset);
        self->m_FloatTexts.push_back(text);
        co_yield System::New<ZorvoEngine::WaitForSeconds>(kFloatTextInterval);
    }
}

void Win11View::ShowBattleText(const Ref<String>& text)
{
    if (!m_FloatTextPool)
        return;
    Ref<BattlePopup> popup = m_FloatTextPool->Get();
    m_FloatTexts.push_back(popup);
    popup->ShowBanner(text);
}

void Win11View::ShowBattleTextById(int32_t textId)
{
    if (!m_FloatTextPool)
        return;
    Ref<BattlePopup> popup = m_FloatTextPool->Get();
    m_FloatTexts.push_back(popup);
    popup->ShowTitle(GameText::GetText(textId));
}

void Win11View::TrackOverlays()
{
    for (const Ref<BattlePopup>& text : m_FloatTexts)
        if (Live(text))
            text->Follow();
    for (const Ref<BattleSlotMarker>& marker : m_PlaceMarkers)
        if (Live(marker))
            marker->Follow();
}

void Win11View::RemoveFloatText(const Ref<BattlePopup>& text)
{
    auto it = std::find_if(m_FloatTexts.begin(), m_FloatTexts.end(), [&](const Ref<BattlePopup>& t) { return t.Get() == text.Get(); });
    if (it == m_FloatTexts.end() || !Live(*it))
        return;
    m_FloatTexts.erase(it);
    if (m_FloatTextPool)
        m_FloatTextPool->Release(text);
}

void Win11View::ClearFloatTexts()
{
    std::vector<Ref<BattlePopup>> texts;
    texts.swap(m_FloatTexts);
    for (const Ref<BattlePopup>& text : texts)
        if (m_FloatTextPool && Live(text))
            m_FloatTextPool->Release(text);
}

void Win11View::AddPlaceMarker(const Ref<BattleUnitView>& view)
{
    if (!m_MarkerPool || !view)
        return;
    Ref<BattleSlotMarker> marker = m_MarkerPool->Get();
    BattleScene* scene = PickScene();
    const Ref<ZorvoEngine::GameObject> place = scene->sceneSlots ? scene->sceneSlots->GetAnchor(view->side, view->slot) : nullptr;
    m_PlaceMarkers.push_back(marker);
    marker->AttachTo(Live(place) ? place->get_transform() : nullptr);
}

void Win11View::RemovePlaceMarker(const Ref<BattleSlotMarker>& marker)
{
    auto it = std::find_if(m_PlaceMarkers.begin(), m_PlaceMarkers.end(),
                           [&](const Ref<BattleSlotMarker>& m) { return m.Get() == marker.Get(); });
    if (it == m_PlaceMarkers.end() || !Live(*it))
        return;
    m_PlaceMarkers.erase(it);
    if (m_MarkerPool)
        m_MarkerPool->Release(marker);
}

void Win11View::ClearPlaceMarkers()
{
    std::vector<Ref<BattleSlotMarker>> markers;
    markers.swap(m_PlaceMarkers);
    for (const Ref<BattleSlotMarker>& marker : markers)
        if (m_MarkerPool && Live(marker))
            m_MarkerPool->Release(marker);
}
} // namespace Game
