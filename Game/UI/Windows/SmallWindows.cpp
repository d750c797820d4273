#include "Game/UI/Windows/SmallWindows.h"

#include "Game/Loading/TextureLoader.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneFlow.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Game/UI/Windows/WindowParts.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Vector2;
using namespace WindowParts;

ZORVO_DEFINE_CLASS_IN(TogglePanelView, "Assembly-CSharp.dll", "", "TogglePanelView")
{
    ZORVO_FIELDS(GAME_TOGGLE_PANEL_VIEW_FIELDS)
    ZORVO_METHOD(BackToMain);
    ZORVO_METHOD(Back);
}

ZORVO_DEFINE_CLASS_IN(Win52View, "Assembly-CSharp.dll", "", "Win52View")
{
    ZORVO_FIELDS(GAME_WIN52_VIEW_FIELDS)
    ZORVO_METHOD(RaiseCode11);
}

ZORVO_DEFINE_CLASS_IN(Win65View, "Assembly-CSharp.dll", "", "Win65View")
{
    ZORVO_FIELDS(GAME_WIN65_VIEW_FIELDS)
}

namespace
{
Ui::UIManager* Manager() { return Ui::UIManager::Instance().Get(); }
} // namespace

// The panel with an extra object.

Ref<String> TogglePanelView::GetWindowName() { return String::New(u"Wn020TogglePanel"); }

void TogglePanelView::OnShow(bool shown)
{
    if (!Missing(extraObject.Get()))
        extraObject->SetActive(shown);
}

void TogglePanelView::BackToMain() { Manager()->BackToMain(); }
void TogglePanelView::Back() { Manager()->Back(); }

// The leave question.

ZORVO_DEFINE_CLASS_IN(HomeTipView, "Assembly-CSharp.dll", "", "HomeTipView")
{
    ZORVO_METHOD(AskLeave);
}

Ref<String> HomeTipView::GetWindowName() { return String::New(u"Wn062HomeTip"); }

void HomeTipView::AskLeave()
{
    const auto stay = GameObjectEventHandler::New([](GameObjectRef, int32_t) {});
    const auto leave = GameObjectEventHandler::New([](GameObjectRef, int32_t) {
        if (HomeSceneManager::HasInstance())
            SceneFlow::Instance()->LeaveCurrentScene();
    });
    GameUtil::ShowDialog3(GameText::GetText(kTitleText), GameText::GetText(kQuestionText), nullptr, 0, stay, 0,
                          GameText::GetText(kStayText), leave, 0, GameText::GetText(kLeaveText), 4);
    GameUtil::HideMessageBoxCloseButton();
}

// The drag panel.

ZORVO_DEFINE_CLASS_IN(DragPanelSlot, "Assembly-CSharp.dll", "", "DragPanelSlot")
{
    ZORVO_FIELDS(GAME_DRAG_PANEL_SLOT_FIELDS)
    ZORVO_METHOD(IsFilled);
    ZORVO_METHOD(SetFilled);
}

void DragPanelSlot::SetPicture(const Ref<ZorvoEngine::Texture>& texture)
{
    picture->set_texture(texture);
    ZorvoEngine::BehaviourAPI::set_enabled(picture, filled);
}

void DragPanelSlot::SetFilled(bool value)
{
    filled = value;
    ZorvoEngine::BehaviourAPI::set_enabled(picture, value);
    dragEnabled = value;
}

ZORVO_DEFINE_CLASS_IN(DragPanelView, "Assembly-CSharp.dll", "", "DragPanelView")
{
    ZORVO_FIELDS(GAME_DRAG_PANEL_VIEW_FIELDS)
    ZORVO_METHOD(LoadBackground);
    ZORVO_METHOD(Back);
}

namespace
{
// The slot index an object's name carries; -1 when the name is not a decimal number.
int32_t SlotIndexOf(const Ref<ZorvoEngine::GameObject>& go)
{
    if (Missing(go.Get()))
        return -1;
    const std::string name = go->get_name()->ToUtf8();
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(name);
}
} // namespace

Ref<String> DragPanelView::GetWindowName() { return String::New(u"Wn111DragPanel"); }

int32_t DragPanelView::SlotCount() const { return slots.Get() ? slots->GetLength() : 0; }

void DragPanelView::OnInit()
{
    DragPanelView* self = this;
    for (int32_t i = 0; i < SlotCount(); ++i)
        if (Ref<DragPanelSlot> slot = (*slots)[i]; !Missing(slot.Get()))
            slot->onDragEnded->AddListener(
                System::Action<PointerRecordRef>::New([self](PointerRecordRef e) { self->OnSlotDragEnded(e); }));
}

void DragPanelView::OnShow(bool shown)
{
    if (!shown)
        return;
    LoadSlotPicture(String::New(kSlotTexture));
    Ref<System::Array<uint8_t>> order = System::Array<uint8_t>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*order)[i] = kDefaultOrder[i];
    Arrange(order);
}

void DragPanelView::LoadBackground() { TextureLoader::LoadToImage(String::New(kBackgroundTexture), background, true, nullptr); }

void DragPanelView::LoadSlotPicture(const Ref<String>& name)
{
    DragPanelView* self = this;
    TextureLoader::LoadToImage(name, pictureSource, false, [self] {
        for (int32_t i = 0; i < self->SlotCount(); ++i)
            (*self->slots)[i]->SetPicture(self->pictureSource->get_texture());
    });
}

void DragPanelView::Arrange(const Ref<System::Array<uint8_t>>& order)
{
    const int32_t count = SlotCount();
    if (!order.Get() || order->GetLength() != count)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t entry = (*order)[i];
        if (entry >= count)
            return;
        m_Places[(*slots)[entry].Get()] = (*slots)[i]->get_transform()->get_localPosition();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        (*slots)[i]->get_transform()->set_localPosition(PlaceOf((*slots)[i]));
        (*slots)[i]->SetFilled(true);
    }
}

ZorvoEngine::Vector3 DragPanelView::PlaceOf(const Ref<DragPanelSlot>& slot) const
{
    auto it = m_Places.find(slot.Get());
    return it == m_Places.end() ? ZorvoEngine::Vector3{} : it->second;
}

void DragPanelView::OnSlotDragEnded(const PointerRecordRef& e)
{
    const int32_t index = SlotIndexOf(e->dragTarget);
    if (index < 0 || index >= SlotCount())
        return;
    Ref<DragPanelSlot> dragged = (*slots)[index];
    Ref<ZorvoEngine::GameObject> draggedObject = dragged->get_gameObject();
    draggedObject->SetActive(false);
    Ref<ZorvoEngine::UI::EventSystem> events = ZorvoEngine::UI::EventSystem::get_current();
    Ref<ZorvoEngine::UI::PointerEventRecord> pointer = System::New<ZorvoEngine::UI::PointerEventRecord>(events);
    const ZorvoEngine::Vector3 mouse = ZorvoEngine::Input::get_mousePosition();
    pointer->position = ZorvoEngine::Vector2{mouse.x, mouse.y};
    Ref<ZorvoEngine::UI::RaycastRecordList> hits = ZorvoEngine::UI::RaycastRecordList::New();
    events->CollectRaycastHits(pointer, hits);
    if (hits->get_Count() == 0)
        SnapBack(dragged);
    else
    {
        // The hit is a part of a slot (its picture); the slot is the part's parent.
        Ref<ZorvoEngine::Transform> part = hits->get_Item(0).gameObject->get_transform();
        Ref<ZorvoEngine::Transform> candidate = part->get_parent();
        const int32_t target = Missing(candidate.Get()) ? -1 : SlotIndexOf(candidate->get_gameObject());
        if (target >= 0 && target < SlotCount() && candidate->get_parent() == dragged->get_transform()->get_parent() &&
            (*slots)[target]->IsFilled())
            SwapSlots(dragged, (*slots)[target]);
        else
            SnapBack(dragged);
    }
    draggedObject->SetActive(true);
}

void DragPanelView::SwapSlots(const Ref<DragPanelSlot>& a, const Ref<DragPanelSlot>& b)
{
    const ZorvoEngine::Vector3 p = PlaceOf(a);
    m_Places[a.Get()] = b->get_transform()->get_localPosition();
    m_Places[b.Get()] = p;
    a->get_transform()->set_localPosition(m_Places[a.Get()]);
    b->get_transform()->set_localPosition(m_Places[b.Get()]);
}

void DragPanelView::SnapBack(const Ref<DragPanelSlot>& slot) { slot->get_transform()->set_localPosition(PlaceOf(slot)); }

void DragPanelView::Back() { Manager()->Back(); }

// Window 52.

Ref<String> Win52View::GetWindowName() { return String::New(u"Wn052Curtain"); }

void Win52View::OnInit()
{
    animate = true;
    if (!Missing(panelA.Get()))
        panelAHome = panelA->get_rectTransform()->get_anchoredPosition();
    if (!Missing(panelB.Get()))
        panelBHome = panelB->get_rectTransform()->get_anchoredPosition();
}

void Win52View::OnShowWithParams(const WindowArgs& args)
{
    SetActive(panelA, false);
    SetActive(panelB, false);
    SetText(caption, GameText::GetText(kCaptionText));
    const int32_t n = args.Get() ? args->GetLength() : 0;
    SetActive(optionObject, n > 0 ? (*args)[0] != 0 : true);
    animate = n > 1 ? (*args)[1] != 2 : true;
    EventHub::Instance()->AddStateCodeListener(this);
}

void Win52View::OnShow(bool shown)
{
    SetActive(panelA, false);
    SetActive(panelB, false);
    if (shown)
        return;
    animate = true;
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    Manager()->Close(8, true);
}

void Win52View::OnDestroy() { RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this); }

void Win52View::RaiseCode11() { EventHub::Instance()->DispatchStateCode(11); }

void Win52View::OnEvent(const StateCode& value)
{
    const int32_t code = static_cast<int32_t>(value);
    const Ref<ZorvoEngine::UI::Graphic> panels[2] = {panelA, panelB};
    const Vector2 homes[2] = {panelAHome, panelBHome};
    if (code == 10)
    {
        if (!animate)
            return;
        for (int i = 0; i < 2; ++i)
        {
            if (Missing(panels[i].Get()))
                continue;
            Ref<ZorvoEngine::RectTransform> r = panels[i]->get_rectTransform();
            r->set_anchoredPosition(homes[i]);
            panels[i]->get_gameObject()->SetActive(true);
            TweenAnchoredPositionTo(r, Vector2{homes[i].x, -homes[i].y}, 1.0f, false);
        }
    }
    else if (code == 12)
    {
        if (!animate)
        {
            animate = true;
            Finish();
            return;
        }
        System::WeakRef<Win52View> self = Ref<Win52View>(this);
        for (int i = 0; i < 2; ++i)
        {
            if (Missing(panels[i].Get()))
                continue;
            Ref<Tweening::Tweener> back = TweenAnchoredPositionTo(panels[i]->get_rectTransform(), homes[i], 0.5f, false);
            System::WeakRef<ZorvoEngine::UI::Graphic> panel = panels[i];
            const bool last = i == 1;
            Tweening::TweenSetCompleteCallback(back, Tweening::TweenCallback::New([panel, self, last] {
                if (Ref<ZorvoEngine::UI::Graphic> p = panel.Lock(); !Missing(p.Get()))
                    p->get_gameObject()->SetActive(false);
                if (last)
                    if (Ref<Win52View> w = self.Lock(); !Missing(w.Get()))
                        w->Finish();
            }));
        }
    }
}

void Win52View::Finish()
{
    Manager()->Close(kWindowId, true);
    EventHub::Instance()->DispatchStateCode(13);
}

// Window 65.

Win65View::FadeRequest Win65View::MakeFadeRequest(ZorvoEngine::Color32 from, ZorvoEngine::Color32 to, bool closeWhenDone,
                                                  float duration)
{
    FadeRequest r;
    r.from = from;
    r.to = to;
    r.closeWhenDone = closeWhenDone ? 1 : 0;
    r.duration = duration;
    return r;
}

Ref<String> Win65View::GetWindowName() { return String::New(u"Wn065Fade"); }

void Win65View::OnShow(bool shown)
{
    EventHub* hub = EventHub::Instance();
    if (shown)
    {
        hub->AddWindow65RecordListener(this);
        hub->AddStateCodeListener(this);
        if (!Missing(image.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(image, false);
        return;
    }
    hub->RemoveStateCodeListener(this);
    hub->RemoveWindow65RecordListener(this);
}

void Win65View::OnDestroy()
{
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<Window65Record>(&EventHub::RemoveWindow65RecordListener, this);
}

void Win65View::OnEvent(const StateCode& code)
{
    if (static_cast<int32_t>(code) == 5)
        Manager()->Close(kWindowId, true);
}

void Win65View::OnEvent(const Window65Record& request)
{
    if (Missing(image.Get()))
        return;
    auto colour = [](ZorvoEngine::Color32 c) {
        return ZorvoEngine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    };
    image->set_color(colour(request.from));
    ZorvoEngine::BehaviourAPI::set_enabled(image, true);
    Ref<Tweening::Tweener> fade = TweenGraphicColorTo(image, colour(request.to), request.duration);
    if (request.closeWhenDone)
    {
        // One callback for every fade that closes the window.
        static Ref<Tweening::TweenCallback> s_Close;
        if (!s_Close)
            s_Close = Tweening::TweenCallback::New([] { Ui::UIManager::Instance()->Close(kWindowId, true); });
        Tweening::TweenSetRemovedCallback(fade, s_Close);
        // Closed before its end, the fade ends with this showing rather than closing the next one.
        System::WeakRef<Tweening::Tweener> fading = fade;
        UntilHidden([fading] {
            if (Ref<Tweening::Tweener> f = fading.Lock())
                f->Kill();
        });
    }
}
} // namespace Game
