#include "Game/UI/Windows/NoticeWindow.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/UI/Windows/WindowParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Sprite;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
using namespace ZorvoEngine::UI;
using namespace WindowParts;

ZORVO_DEFINE_CLASS_IN(NoticeWindow::TipSlot, "Assembly-CSharp.dll", "", "NoticeWindow/TipSlot")
{
    ZORVO_FIELDS(GAME_NOTICE_TIP_SLOT_FIELDS)
}

ZORVO_DEFINE_CLASS_IN(NoticeWindow::TipRiseTarget, "Assembly-CSharp.dll", "", "NoticeWindow/TipRiseTarget")
{
    ZORVO_FIELDS(GAME_NOTICE_RISE_TARGET_FIELDS)
    ZORVO_METHOD(Get);
    ZORVO_METHOD(Set);
}

ZORVO_DEFINE_CLASS_IN(NoticeWindow, "Assembly-CSharp.dll", "", "NoticeWindow")
{
    ZORVO_FIELDS(GAME_NOTICE_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(QueueTip);
}

namespace
{
namespace Names
{
constexpr const char* kMarqueeRoot = "NoticeMarquee";
constexpr const char* kMarqueeText = "NoticeMarqueeText";
constexpr const char16_t* kTipRoot = u"NoticeTip{0}";
constexpr const char16_t* kTipText = u"NoticeTipText{0}";
constexpr const char16_t* kTipBackground = u"NoticeTipBack{0}";
constexpr const char* kBannerRoot = "NoticeBanner";
constexpr const char* kBannerIcon = "NoticeBannerIcon";
constexpr const char* kBannerName = "NoticeBannerName";
constexpr const char* kBannerMessage = "NoticeBannerText";
constexpr const char* kPanelRoot = "NoticePanel";
constexpr const char* kPanelIcon = "NoticePanelIcon";
constexpr const char* kPanelText = "NoticePanelText";
} // namespace Names

std::string Numbered(const char16_t* pattern, int32_t i) { return String::Format(pattern, i)->ToUtf8(); }
} // namespace

// Tip slots.

void NoticeWindow::TipSlot::SetVisible(bool value)
{
    visible = value;
    if (!Missing(root.Get()))
        root->get_gameObject()->SetActive(value);
}

void NoticeWindow::TipSlot::Hide()
{
    SetVisible(false);
    elapsed = 0;
}

Vector3 NoticeWindow::TipRiseTarget::Get() { return Missing(root.Get()) ? Vector3{} : root->get_localPosition(); }

void NoticeWindow::TipRiseTarget::Set(Vector3 position)
{
    if (!Missing(root.Get()))
        root->set_localPosition(position);
}

// The window.

void NoticeWindow::Ctor()
{
    priorityQueue = StringList::New();
    normalQueue = StringList::New();
    tipQueue = StringList::New();
    fadeStart = 1.0f;
    fadeDuration = 0.5f;
    riseDelay = 0.5f;
    riseDuration = 0.5f;
    tipLife = 3.0f;
    tipMargin = 20.0f;
    riseEnd = Vector3{0, 32, 0};
    slideTime = 1.0f;
}

Ref<String> NoticeWindow::GetWindowName() { return String::New(u"Wn005Notice"); }

Ref<NoticeWindow::TipSlot> NoticeWindow::GetTipSlot(int32_t index) const
{
    return tipSlots.Get() && index >= 0 && index < tipSlots->GetLength() ? (*tipSlots)[index] : nullptr;
}

int32_t NoticeWindow::QueuedTips() const { return tipQueue->get_Count(); }

void NoticeWindow::BindElements()
{
    using namespace Names;
    Global(marqueeRoot, kMarqueeRoot);
    Global(marqueeText, kMarqueeText);
    if (!tipTexts.Get())
        tipTexts = System::Array<TextRef>::New(2);
    const int32_t count = tipTexts->GetLength();
    if (!tipRoots.Get() || tipRoots->GetLength() < count)
        tipRoots = System::Array<RectRef>::New(count);
    if (!tipBackgrounds.Get() || tipBackgrounds->GetLength() < count)
        tipBackgrounds = System::Array<ImageRef>::New(count);
    if (!tipSlots.Get())
        tipSlots = System::Array<Ref<TipSlot>>::New(count);
    for (int32_t i = 0; i < tipSlots->GetLength() && i < count; ++i)
    {
        Ref<TipSlot>& slot = (*tipSlots)[i];
        if (!slot.Get())
            slot = System::New<TipSlot>();
        Global((*tipRoots)[i], Numbered(kTipRoot, i));
        Global((*tipTexts)[i], Numbered(kTipText, i));
        Global((*tipBackgrounds)[i], Numbered(kTipBackground, i));
        slot->root = Missing((*tipRoots)[i].Get()) ? nullptr : Ref<Transform>((*tipRoots)[i].Get());
        slot->text = (*tipTexts)[i];
        if (!slot->graphics.Get() && !Missing((*tipBackgrounds)[i].Get()))
        {
            Ref<System::Array<Ref<Graphic>>> found =
                (*tipBackgrounds)[i]->get_gameObject()->GetComponentsInSelfAndChildren<Graphic>();
            Ref<System::Array<Ref<Graphic>>> copy = System::Array<Ref<Graphic>>::New(found->GetLength());
            for (int32_t g = 0; g < found->GetLength(); ++g)
                (*copy)[g] = (*found)[g];
            slot->graphics = copy;
        }
    }
    Global(bannerRoot, kBannerRoot);
    Global(bannerIcon, kBannerIcon);
    Global(bannerName, kBannerName);
    Global(bannerMessage, kBannerMessage);
    Global(panelRoot, kPanelRoot);
    if (!Missing(panelRoot.Get()))
    {
        Ref<GameObject> panel = panelRoot->get_gameObject();
        if (Missing(panelIcon.Get()))
            panelIcon = GameGeneric::FindChildComponent<Image>(panel, kPanelIcon);
        if (Missing(panelIconFrame.Get()) && !Missing(panelIcon.Get()))
            panelIconFrame = panelIcon->get_gameObject();
        if (Missing(panelText.Get()))
            panelText = GameGeneric::FindChildComponent<Text>(panel, kPanelText);
    }
    // Notices are shown, never tapped: standing in front of the windows, they must not take the
    // taps meant for the buttons they pass over.
    Ref<System::Array<Ref<Graphic>>> graphics = CachedGameObject()->GetComponentsInSelfAndChildren<Graphic>(true);
    for (int32_t g = 0; g < graphics->GetLength(); ++g)
        if (!Missing((*graphics)[g].Get()))
            (*graphics)[g]->set_receivesRaycasts(false);
    HideAll();
}

void NoticeWindow::HideAll()
{
    if (!Missing(marqueeRoot.Get()))
        SetMarqueeVisible(false);
    if (tipSlots.Get())
        for (int32_t i = 0; i < tipSlots->GetLength(); ++i)
            if (Ref<TipSlot> slot = (*tipSlots)[i])
                slot->SetVisible(false);
    if (!Missing(bannerRoot.Get()))
        SetBannerVisible(false);
    if (!Missing(panelRoot.Get()))
        SetPanelVisible(false);
}

void NoticeWindow::PrepareSlots()
{
    if (!tipSlots.Get())
        tipSlots = System::Array<Ref<TipSlot>>::New(tipTexts.Get() ? tipTexts->GetLength() : 0);
    BindElements();
}

void NoticeWindow::OnShowHook(bool shown)
{
    if (!shown)
        return;
    if (fastSpeed == 0)
        fastSpeed = 1.0f;
    if (slowSpeed == 0)
        slowSpeed = 0.5f;
    if (bannerLife == 0)
        bannerLife = 3.0f;
    if (holdTime == 0)
        holdTime = 2.0f;
}

void NoticeWindow::SetMarqueeVisible(bool visible)
{
    marqueeVisible = visible;
    if (Missing(marqueeText.Get()))
        return;
    if (visible)
    {
        const float width = Missing(marqueeRoot.Get()) ? 0.0f : marqueeRoot->get_rect().m_Width;
        startX = width * 0.5f + marqueeText->get_preferredWidth() * 0.5f + 18.0f;
        Ref<Transform> t = marqueeText->get_transform();
        const Vector3 p = t->get_localPosition();
        t->set_localPosition(Vector3{startX, p.y, p.z});
        slowDownX = startX - entryDistance;
    }
    SetActive(marqueeRoot, visible);
}

void NoticeWindow::SetBannerVisible(bool visible) { SetActive(bannerRoot, visible); }
bool NoticeWindow::IsBannerActive() { return ActiveSelf(bannerRoot); }
void NoticeWindow::SetPanelVisible(bool visible) { SetActive(panelRoot, visible); }
bool NoticeWindow::IsPanelActive() { return ActiveSelf(panelRoot); }

Ref<Sprite> NoticeWindow::IconOfEffect(int32_t id, bool& found)
{
    found = false;
    const EffectRow row = ConfigTables::GetEffectRow(static_cast<uint16_t>(id));
    if (row.id == 0)
        return nullptr;
    const EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(row.displayId);
    if (display.id == 0)
        return nullptr;
    found = true;
    Ref<String> number = String::Format(u"{0:D4}", static_cast<int32_t>(display.iconNumber));
    return Ui::UIManager::Instance()->GetSprite(String::Format(kIconFormat, number));
}

void NoticeWindow::Show(int32_t kind, const Ref<String>& text, int32_t id, bool priority)
{
    switch (kind)
    {
    case 7:
        if (!String::IsNullOrEmpty(text))
            QueueTip(text);
        break;
    case 8:
        if (!String::IsNullOrEmpty(text))
        {
            (priority ? priorityQueue : normalQueue)->Add(text);
            marqueeRunning = true;
        }
        break;
    case 9: {
        const EffectRow row = ConfigTables::GetEffectRow(static_cast<uint16_t>(id));
        if (row.id != 0)
        {
            bool found = false;
            Ref<Sprite> icon = IconOfEffect(id, found);
            if (found && !Missing(bannerIcon.Get()))
                bannerIcon->set_sprite(icon);
            SetText(bannerName, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
        }
        SetText(bannerMessage, text);
        SetActive(bannerRoot, true);
        bannerRunning = true;
        break;
    }
    case 12: {
        bool found = false;
        Ref<Sprite> icon = IconOfEffect(id, found);
        if (found && !Missing(panelIcon.Get()))
            panelIcon->set_sprite(icon);
        if (!Missing(panelIconFrame.Get()))
            panelIconFrame->SetActive(id != 0);
        SetText(panelText, text);
        SetActive(panelRoot, true);
        panelRunning = true;
        break;
    }
    default:
        break;
    }
    Ui::UIManager::Instance()->Open(kWindowId, System::Array<int32_t>::New(0));
    StandInFront(IsPassing());
}

void NoticeWindow::StandInFront(bool passing)
{
    if (!Ui::UIManager::HasInstance() || !IsShown())
        return;
    Ref<Ui::UIManager> ui = Ui::UIManager::Instance();
    if (!passing && GetLayerIndex() != kPassingLayer)
        return;
    const int32_t layer = passing ? kPassingLayer : ui->LayerOf(kWindowId);
    if (ui->GetWindow(kWindowId).Get() != this || !ui->HasLayerRoot(layer))
        return;
    ui->SetWindowLayer(kWindowId, layer);
    if (passing)
        KeepInFront();
}

void NoticeWindow::QueueTip(const Ref<String>& text)
{
    const int32_t n = tipQueue->get_Count();
    if (n > 0 && String::Equals(tipQueue->get_Item(n - 1), text))
        return;
    tipQueue->Add(text);
    tipsRunning = true;
}

bool NoticeWindow::Covered() { return Ui::UIManager::HasInstance() && Ui::UIManager::Instance()->LoadingCovers(); }

void NoticeWindow::UpdateNotices()
{
    if (marqueeRunning)
        UpdateMarquee();
    if (tipsRunning)
        UpdateTips();
    if (bannerRunning)
        UpdateBanner();
    if (panelRunning)
        UpdatePanel();
    StandInFront(IsPassing());
}

void NoticeWindow::UpdateMarquee()
{
    if (marqueeVisible)
    {
        if (Missing(marqueeText.Get()))
            return;
        Ref<Transform> t = marqueeText->get_transform();
        const Vector3 p = t->get_localPosition();
        if (p.x < -startX)
            SetMarqueeVisible(false);
        else
            t->set_localPosition(Vector3{p.x - (p.x > slowDownX ? fastSpeed : slowSpeed), p.y, p.z});
        return;
    }
    // A notice that comes while the loading window covers the screen waits until it has gone.
    if (Covered())
        return;
    for (const Ref<StringList>& queue : {priorityQueue, normalQueue})
        if (queue->get_Count() > 0)
        {
            SetText(marqueeText, queue->get_Item(0));
            SetMarqueeVisible(true);
            queue->RemoveAt(0);
            return;
        }
    marqueeRunning = false;
}

void NoticeWindow::UpdateTips()
{
    const float dt = GameClock::DeltaTime();
    const int32_t count = tipSlots.Get() ? tipSlots->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<TipSlot> slot = (*tipSlots)[i];
        if (!slot.Get())
            continue;
        if (slot->visible && slot->elapsed < tipLife)
        {
            if (!slot->risen && slot->elapsed > riseDelay)
            {
                Ref<TipRiseTarget> target = System::New<TipRiseTarget>();
                target->root = slot->root;
                Ref<Tweening::Tweener> rise =
                    TweenVector3To(TweenVector3Getter::New(target, &TipRiseTarget::Get),
                                   TweenVector3Setter::New(target, &TipRiseTarget::Set), riseEnd, riseDuration);
                Tweening::TweenSetEaseKind(rise, 1);
                slot->risen = true;
            }
            else if (slot->elapsed > fadeStart)
            {
                if (slot->graphics.Get())
                    for (int32_t g = 0; g < slot->graphics->GetLength(); ++g)
                        if (!Missing((*slot->graphics)[g].Get()))
                            (*slot->graphics)[g]->FadeAlphaTo(fadeAlpha, fadeDuration, true);
                if (!Missing(slot->text.Get()))
                    slot->text->FadeAlphaTo(fadeAlpha, fadeDuration, true);
            }
            slot->elapsed += dt;
        }
        else if (slot->visible)
        {
            slot->elapsed = 0;
            slot->risen = false;
            if (!Missing(slot->root.Get()))
                slot->root->set_localPosition(Vector3{0, 0, 0});
            SetText(slot->text, String::Empty());
            slot->SetVisible(false);
        }
        else if (tipQueue->get_Count() > 0 && !Covered())
        {
            Ref<TipSlot> other = GetTipSlot(i == 0 ? 1 : 0);
            const bool otherFree = !other.Get() || Missing(other->root.Get()) ||
                                   !other->root->get_gameObject()->get_activeSelf() ||
                                   other->elapsed >= tipLife - 0.75f;
            if (otherFree)
            {
                SetText(slot->text, tipQueue->get_Item(0));
                FitTip(*slot);
                slot->SetVisible(true);
                PlaceTipsClear(true);
                m_TipsLookedAt = 0;
                tipQueue->RemoveAt(0);
            }
        }
    }
    // The windows under the tips change while they show: a quarter of a second on, the tips shown
    // are looked at again against the controls now under them.
    m_TipsLookedAt += dt;
    if (m_TipsLookedAt >= 0.25f)
    {
        m_TipsLookedAt = 0;
        PlaceTipsClear(false);
    }
    Ref<TipSlot> s0 = GetTipSlot(0), s1 = GetTipSlot(1);
    if (tipQueue->get_Count() == 0 && !(s0.Get() && s0->visible) && !(s1.Get() && s1->visible))
        tipsRunning = false;
}

// A tip's back is as wide as its text and margin, as far as the holder of the tips is wide; a longer
// sentence wraps to more lines and the tip grows to hold them, so that no tip is cut.
void NoticeWindow::FitTip(TipSlot& slot)
{
    if (!slot.graphics.Get() || Missing(slot.text.Get()))
        return;
    Ref<ZorvoEngine::RectTransform> root =
        Missing(slot.root.Get()) ? nullptr : ZorvoEngine::CheckedCast<ZorvoEngine::RectTransform>(slot.root);
    Ref<ZorvoEngine::RectTransform> holder =
        root ? ZorvoEngine::CheckedCast<ZorvoEngine::RectTransform>(root->get_parent()) : nullptr;
    const float widest = holder ? holder->get_rect().m_Width : 0.0f;
    float width = slot.text->get_preferredWidth() + tipMargin;
    if (widest > tipMargin && width > widest)
        width = widest;
    float height = 0.0f;
    if (root)
    {
        // The text fills its tip: its height at the tip's width, with the margin's half above and
        // below, and never lower than the tip as the window lays it out.
        const float lowest = holder ? holder->get_rect().m_Height : root->get_sizeDelta().y;
        root->set_sizeDelta(Vector2{width, root->get_sizeDelta().y});
        height = std::max(lowest, slot.text->get_preferredHeight() + tipMargin * 0.5f);
        root->set_sizeDelta(Vector2{width, height});
    }
    for (int32_t g = 0; g < slot.graphics->GetLength(); ++g)
        if (Ref<Graphic> graphic = (*slot.graphics)[g]; !Missing(graphic.Get()))
        {
            Ref<ZorvoEngine::RectTransform> r = graphic->get_rectTransform();
            r->set_sizeDelta(Vector2{width, height > 0.0f ? height : r->get_sizeDelta().y});
        }
}

void NoticeWindow::PlaceTipsClear(bool comingIn)
{
    if (!tipSlots.Get() || !Ui::UIManager::HasInstance())
        return;
    // The tips shown, each with the rise it has still to make (in the layout's units).
    std::vector<std::pair<Ref<RectTransform>, float>> shown;
    for (int32_t i = 0; i < tipSlots->GetLength(); ++i)
        if (Ref<TipSlot> slot = (*tipSlots)[i]; slot.Get() && slot->visible && !Missing(slot->root.Get()))
            if (Ref<RectTransform> rect = ZorvoEngine::CheckedCast<RectTransform>(slot->root); rect)
                shown.emplace_back(rect, std::max(0.0f, riseEnd.y - rect->get_localPosition().y));
    if (shown.empty())
        return;
    Ref<Transform> holder = shown.front().first->get_parent();
    if (!holder)
        return;
    if (!m_TipsHomeKnown)
    {
        m_TipsHome = holder->get_localPosition();
        m_TipsHomeKnown = true;
    }
    // Another tip still showing keeps the place it came in at, unless a control has come under it.
    if (comingIn && shown.size() > 1)
        comingIn = false;
    Ref<Ui::UIManager> ui = Ui::UIManager::Instance();
    std::vector<Ui::DrawOrder::ScreenBox> controls;
    for (const Ui::DrawOrder::ShownControl& shownControl : ui->ControlsTakingTaps(kWindowId))
        controls.push_back(shownControl.box);
    // Where the tips stand, over the whole of their rise, and how many pixels a unit of the layout is.
    auto standing = [&](Ui::DrawOrder::ScreenBox& all, double& perUnit) {
        bool any = false;
        for (const auto& [rect, riseLeft] : shown)
        {
            Ui::DrawOrder::ScreenBox tip;
            const float height = rect->get_rect().m_Height;
            if (height <= 0 || !Ui::DrawOrder::RectOnScreen(rect->get_gameObject(), tip))
                continue;
            perUnit = (tip.bottom - tip.top) / height;
            tip.top -= riseLeft * perUnit;
            all = any ? Ui::DrawOrder::ScreenBox{std::min(all.left, tip.left), std::min(all.top, tip.top),
                                                 std::max(all.right, tip.right), std::max(all.bottom, tip.bottom)}
                      : tip;
            any = true;
        }
        return any;
    };
    Ui::DrawOrder::ScreenBox all;
    double perUnit = 0;
    if (!comingIn)
    {
        if (!standing(all, perUnit))
            return;
        bool covers = false;
        for (const Ui::DrawOrder::ScreenBox& control : controls)
            covers = covers || Ui::DrawOrder::Overlap(all, control);
        if (!covers)
            return;
    }
    holder->set_localPosition(m_TipsHome);
    if (controls.empty() || !standing(all, perUnit) || perUnit <= 0)
        return;
    const double rise = Ui::DrawOrder::RiseClearOf(all, controls, ZorvoEngine::Screen::get_height());
    if (rise != 0)
        holder->set_localPosition(Vector3{m_TipsHome.x, static_cast<float>(m_TipsHome.y + rise / perUnit), m_TipsHome.z});
}

void NoticeWindow::UpdateBanner()
{
    if (ActiveSelf(bannerRoot))
    {
        if (bannerElapsed < bannerLife)
            bannerElapsed += GameClock::DeltaTime();
        else
            SetActive(bannerRoot, false);
        return;
    }
    bannerElapsed = 0;
    SetText(bannerMessage, String::Empty());
    bannerRunning = false;
}

void NoticeWindow::UpdatePanel()
{
    if (!ActiveSelf(panelRoot))
    {
        panelElapsed = 0;
        SetText(panelText, String::Empty());
        panelRunning = false;
        return;
    }
    const float dt = GameClock::DeltaTime();
    const float w = panelRoot->get_sizeDelta().x;
    Ref<Transform> t = panelRoot;
    if (panelPhase == 0)
    {
        if (panelElapsed < slideTime)
        {
            MiscUtil::SetLocalX(t, w * -(slideTime - panelElapsed) / slideTime);
            panelElapsed += dt;
        }
        else
        {
            panelPhase = 1;
            panelElapsed = 0;
            MiscUtil::SetLocalX(t, 0);
        }
        return;
    }
    if (panelPhase == 1)
    {
        if (panelElapsed < holdTime)
        {
            panelElapsed += dt;
            return;
        }
        panelPhase = 2;
        panelElapsed = 0;
    }
    if (panelElapsed < slideTime)
    {
        MiscUtil::SetLocalX(t, w * panelElapsed / slideTime);
        panelElapsed += dt;
    }
    else
    {
        panelPhase = 0;
        SetActive(panelRoot, false);
        MiscUtil::SetLocalX(t, w);
    }
}
} // namespace Game
