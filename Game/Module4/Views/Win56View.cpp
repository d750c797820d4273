#include "Game/Module4/Views/Win56View.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ScriptAnimatorParams.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win56View)
{
    ZORVO_FIELDS(GAME_WIN56_VIEW_FIELDS)
    ZORVO_METHOD(OnSkip);
    ZORVO_METHOD(OnGo);
    ZORVO_METHOD(OnAdvance);
    ZORVO_METHOD(OnBackgroundTap);
    ZORVO_METHOD(Update);
}

namespace
{
const Vector2 kAnchorTop{0.5f, 1};
const Vector2 kAnchorCentre{0.5f, 0.5f};
const Vector2 kAnchorBottom{0.5f, 0};
constexpr int32_t kWholeScreen = 1024;
constexpr int32_t kTapStep = 1;

Ref<ZorvoEngine::RectTransform> RectOf(const Ref<ZorvoEngine::UI::Graphic>& g)
{
    return IsDead(g.Get()) ? nullptr : g->get_rectTransform();
}

Ref<GameObject> ObjectOf(const Ref<ZorvoEngine::UI::Graphic>& g) { return IsDead(g.Get()) ? nullptr : g->get_gameObject(); }

void Place(const Ref<ZorvoEngine::RectTransform>& rect, Vector2 position, Vector2 anchor)
{
    if (IsDead(rect.Get()))
        return;
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_anchoredPosition(position);
}

void PlaceSized(const Ref<ZorvoEngine::RectTransform>& rect, float x, float y, float w, float h)
{
    if (IsDead(rect.Get()))
        return;
    rect->set_anchoredPosition(Vector2{x, y});
    rect->set_sizeDelta(Vector2{w, h});
}

// The panel's place by the step's bubble placement: 1 top, 3 bottom, else centre.
void PlaceByBubble(const Ref<ZorvoEngine::RectTransform>& rect, uint8_t placement)
{
    if (placement == 1)
        Place(rect, Vector2{0, -270}, kAnchorTop);
    else if (placement == 3)
        Place(rect, Vector2{0, 270}, kAnchorBottom);
    else
        Place(rect, Vector2{0, 0}, kAnchorCentre);
}

int32_t At14(const GuideStepRow& row, int32_t i) { return row.values && i < row.values->GetLength() ? (*row.values)[i] : 0; }
} // namespace

GuideStepLayout GuideStepLayout::From(const GuideStepRow& row)
{
    GuideStepLayout l;
    l.arrowAngleIndex = row.value3;
    l.bubblePlacement = row.value4;
    l.tipTextId = static_cast<int32_t>(row.value5);
    l.figureX = row.value6;
    l.figureY = row.value7;
    l.figurePose = row.value8;
    l.bubbleX = At14(row, 0);
    l.bubbleY = At14(row, 1);
    l.bubbleWidth = At14(row, 2);
    l.bubbleHeight = At14(row, 3);
    l.arrowX = At14(row, 4);
    l.arrowY = At14(row, 5);
    l.arrowToX = At14(row, 6);
    l.arrowToY = At14(row, 7);
    l.holeX = At14(row, 8);
    l.holeY = At14(row, 9);
    l.holeScaleX = At14(row, 10);
    l.holeScaleY = At14(row, 11);
    l.frameWidth = At14(row, 12);
    l.frameHeight = At14(row, 13);
    return l;
}

Ref<String> Win56View::GetWindowName() { return String::New(u"Wn056Guide"); }

void Win56View::OnInit()
{
    if (!IsDead(clickArea.Get()))
        m_OwnClick = clickArea->get_clickEvent();
    System::WeakRef<Win56View> self(this);
    m_Advance = ZorvoEngine::ZorvoAction::New([self] {
        if (Ref<Win56View> w = self.Lock(); !IsDead(w.Get()))
            w->OnAdvance();
    });
}

void Win56View::OnDestroy()
{
    StopArrow();
    ReleaseClickArea();
    UIWindow::OnDestroy();
}

void Win56View::OnShow(bool shown)
{
    if (shown)
    {
        Refresh();
        return;
    }
    HidePanels();
}

void Win56View::HidePanels()
{
    StopArrow();
    ReleaseClickArea();
    SetActive(blocker, false);
    SetActive(introPanel, false);
    SetActive(stepPanel, false);
    SetActive(tipPanel, false);
}

void Win56View::StopArrow()
{
    if (m_ArrowTween.Get())
    {
        m_ArrowTween->Pause();
        m_ArrowTween->Kill();
    }
    m_ArrowTween = nullptr;
}

void Win56View::ReleaseClickArea()
{
    if (IsDead(clickArea.Get()))
        return;
    const Ref<ZorvoEngine::UI::ClickEvent> lent = clickArea->get_clickEvent();
    if (lent.Get() && lent.Get() != m_OwnClick.Get())
    {
        // Only the guide's own listener leaves the other button; its own listeners stay.
        if (m_Advance.Get())
            lent->RemoveListener(m_Advance);
        clickArea->set_clickEvent(m_OwnClick);
    }
    if (m_OwnClick.Get())
        m_OwnClick->RemoveAllListeners();
}

void Win56View::Refresh()
{
    Win56Ctrl* guide = Win56Ctrl::Instance();
    // The hole stays hidden until its texture has loaded; then it shows with the arrow.
    if (!m_HoleLoaded && !IsDead(hole.Get()))
    {
        SetActive(ObjectOf(hole), false);
        System::WeakRef<Win56View> self(this);
        TextureLoader::LoadToHiddenImage(String::New(kHoleTexture), hole, false, [self] {
            Ref<Win56View> w = self.Lock();
            if (IsDead(w.Get()))
                return;
            w->m_HoleLoaded = true;
            const Ref<GameObject> arrowObject = ObjectOf(w->arrow);
            SetActive(ObjectOf(w->hole), !IsDead(arrowObject.Get()) && arrowObject->get_activeSelf());
        });
    }
    stepNumber = guide->GetStepNumber();
    m_Group = guide->GetGroupRow();
    m_Step = guide->GetStepRow();
    const GuideStepLayout layout = GuideStepLayout::From(m_Step);

    // The blocker: dimmed on the intro page, a transparent catcher for a whole-screen step.
    if (stepNumber == 0)
    {
        SetColour(blockerGraphic, Color{0, 0, 0, 90 / 255.0f});
        SetActive(blocker, m_Group.value5 != 0);
    }
    else if (layout.holeScaleX == kWholeScreen && layout.holeScaleY == kWholeScreen)
    {
        SetColour(blockerGraphic, Color{0, 0, 0, 1 / 255.0f});
        SetActive(blocker, true);
    }
    else
        SetActive(blocker, false);

    const bool intro = stepNumber == 0 && m_Group.value5 != 0;
    SetActive(introPanel, intro);
    if (intro)
    {
        SetText(introTitle, GameText::GetText(static_cast<int32_t>(m_Group.messageTextId)));
        if (!IsDead(introImage.Get()))
            TextureLoader::LoadToImage(String::New(kIntroPicturePrefix + std::u16string(String::New(std::to_string(m_Group.value7))->View())),
                                       introImage, false, nullptr);
    }
    LayoutStepPanel(layout);
    // A tap step whose button is not on the screen points at nothing: nothing shows until the
    // button is there again.
    m_HiddenForTarget = guide->IsWaitingForTarget() || TargetLeftTheHole();
    if (m_HiddenForTarget)
    {
        HidePanels();
        return;
    }
    LayoutTipPanel(layout);
}

void Win56View::Update()
{
    // The tap step's button leaves the screen with its window, or moves away from the hole with its
    // panel, and comes back with it.
    if (!Win56Ctrl::HasInstance() || (Win56Ctrl::Instance()->IsWaitingForTarget() || TargetLeftTheHole()) == m_HiddenForTarget)
        return;
    if (m_HiddenForTarget)
        Refresh();
    else
    {
        m_HiddenForTarget = true;
        HidePanels();
    }
}

bool Win56View::TargetLeftTheHole() const
{
    const Ref<GameObject>& target = Win56Ctrl::Instance()->StepTarget();
    if (!m_HoleLaid || IsDead(target.Get()) || IsDead(clickArea.Get()))
        return false;
    // The hole's place is the click area's, kept while the panels are hidden.
    Ui::DrawOrder::ScreenBox hole, button;
    if (!Ui::DrawOrder::RectOnScreen(clickArea->get_gameObject(), hole) || !Ui::DrawOrder::RectOnScreen(target, button))
        return false;
    // A few pixels of slack: a hole laid a little beside its button still points at it.
    constexpr double kSlack = 12;
    return !Ui::DrawOrder::Overlap(hole, button, kSlack);
}

void Win56View::LayoutStepPanel(const GuideStepLayout& l)
{
    StopArrow();
    ReleaseClickArea();
    m_HoleLaid = false;
    if (stepNumber == 0)
    {
        SetActive(stepPanel, false);
        SetActive(tapAnywhere, false);
        return;
    }
    if (m_Step.id == 0)
    {
        SetActive(stepPanel, false);
        return;
    }
    SetActive(stepPanel, true);
    PlaceByBubble(stepPanelRect, l.bubblePlacement);
    const uint8_t kind = Win56Ctrl::StepKind(m_Step);
    const Ref<GameObject> clickObject = IsDead(clickArea.Get()) ? nullptr : clickArea->get_gameObject();
    if (l.arrowX != 0 || l.arrowToX != 0)
    {
        m_HoleLaid = true;
        SetActive(ObjectOf(arrow), true);
        SetActive(ObjectOf(frame), true);
        SetActive(ObjectOf(hole), m_HoleLoaded);
        SetActive(clickObject, true);
        SetActive(tapAnywhere, kind == kTapStep);
        if (!IsDead(arrow.Get()))
        {
            const Ref<ZorvoEngine::Transform> t = arrow->get_transform();
            t->set_localPosition(Vector3{static_cast<float>(l.arrowX), static_cast<float>(l.arrowY), 0});
            const float angle = l.arrowAngleIndex >= 1 && l.arrowAngleIndex <= kArrowAngles.size() ? kArrowAngles[l.arrowAngleIndex - 1] : 0.0f;
            t->set_localEulerAngles(Vector3{0, 0, angle});
            Ref<Tweening::Sequence> loop = Tweening::Tweens::NewSequence();
            loop->Append(TweenLocalPositionTo(t, Vector3{static_cast<float>(l.arrowToX), static_cast<float>(l.arrowToY), 0}, 1.0f));
            loop->SetLoops(-1, Tweening::LoopType::Restart);
            System::WeakRef<Win56View> self(this);
            loop->OnKill(Tweening::TweenCallback::New([self] {
                if (Ref<Win56View> w = self.Lock(); w.Get())
                    w->m_ArrowTween = nullptr;
            }));
            m_ArrowTween = loop;
        }
        const Vector2 at{static_cast<float>(l.holeX), static_cast<float>(l.holeY)};
        if (Ref<ZorvoEngine::RectTransform> r = RectOf(hole); !IsDead(r.Get()))
        {
            r->set_anchoredPosition(at);
            r->set_localScale(Vector3{static_cast<float>(l.holeScaleX), static_cast<float>(l.holeScaleY), 1});
        }
        if (!IsDead(clickArea.Get()))
            PlaceSized(clickArea->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>(), at.x, at.y, 10.0f * l.holeScaleX,
                       10.0f * l.holeScaleY);
        PlaceSized(RectOf(frame), at.x, at.y, 10.0f * l.frameWidth, 10.0f * l.frameHeight);
    }
    else
    {
        SetActive(ObjectOf(arrow), false);
        SetActive(ObjectOf(frame), false);
        SetActive(ObjectOf(hole), false);
        SetActive(clickObject, false);
        SetActive(tapAnywhere, kind == kTapStep);
        if (l.frameWidth != 0 && l.frameHeight != 0)
        {
            SetActive(ObjectOf(frame), true);
            PlaceSized(RectOf(frame), static_cast<float>(l.holeX), static_cast<float>(l.holeY), 10.0f * l.frameWidth,
                       10.0f * l.frameHeight);
        }
    }
    Win56Ctrl::Instance()->SetupStep(clickArea, m_Advance);
}

void Win56View::LayoutTipPanel(const GuideStepLayout& l)
{
    PlaceByBubble(tipPanelRect, l.bubblePlacement);
    if (stepNumber == 0)
    {
        const bool shown = m_Group.value5 != 0;
        SetActive(tipPanel, shown);
        if (!shown)
            return;
        SetText(tipText, GameText::GetText(static_cast<int32_t>(m_Group.value5)));
        PlaceSized(RectOf(tipText), -212, 50, 240, 150);
        PlaceSized(RectOf(bubble), -212, 45, 280, 178);
        if (!IsDead(figureAnchor.Get()))
            figureAnchor->set_localPosition(Vector3{-196, -170, -150});
    }
    else
    {
        const bool shown = l.tipTextId != 0;
        SetActive(tipPanel, shown);
        if (!shown)
            return;
        SetText(tipText, GameText::GetText(l.tipTextId));
        PlaceSized(RectOf(tipText), static_cast<float>(l.bubbleX), static_cast<float>(l.bubbleY + 6),
                   static_cast<float>(l.bubbleWidth - 40), static_cast<float>(l.bubbleHeight - 40));
        PlaceSized(RectOf(bubble), static_cast<float>(l.bubbleX), static_cast<float>(l.bubbleY), static_cast<float>(l.bubbleWidth),
                   static_cast<float>(l.bubbleHeight));
        if (!IsDead(figureAnchor.Get()))
            figureAnchor->set_localPosition(Vector3{static_cast<float>(l.figureX), static_cast<float>(l.figureY), -150});
    }
    SpawnFigure(l.figurePose);
}

void Win56View::SpawnFigure(uint8_t pose)
{
    if (IsDead(figureAnchor.Get()))
        return;
    if (!m_FigureInfo.Get())
        m_FigureInfo = EffectDisplayInfo::FromRow(0, ConfigTables::GetEffectRow(kFigureEffect));
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        kFigureEntry, figureAnchor, m_FigureInfo, [pose](int32_t, const Ref<GameObject>& holder) { GameUtil::SetObjectLayerByKind(holder, pose); },
        true));
}

void Win56View::OnSkip() { Win56Ctrl::Instance()->EndGroup(false, true); }

void Win56View::OnGo()
{
    const int32_t destination = Win56Ctrl::GroupDestination(m_Group);
    if (stepNumber == 0 && destination != 0)
        PlayerData::Instance()->GoToDestination(static_cast<uint16_t>(destination), nullptr, nullptr);
    OnAdvance();
}

void Win56View::OnAdvance()
{
    ReleaseClickArea();
    Win56Ctrl::Instance()->SelectListTab();
    Win56Ctrl::Instance()->AdvanceStep();
}

void Win56View::OnBackgroundTap()
{
    Win56Ctrl* guide = Win56Ctrl::Instance();
    if (guide->skipTaps < guide->skipTapLimit)
    {
        if (!PlayerData::Instance()->HasFlag(Win56Ctrl::kMainGameFlag) || guide->IsGuideOff())
            return;
        ++guide->skipTaps;
        return;
    }
    guide->skipTaps = 0;
    GameUtil::ShowDialog(String::Empty(), GameText::GetText(kSkipDialogText), String::Empty(),
                         [] { Win56Ctrl::Instance()->SkipAllGuides(); }, 0);
}
} // namespace Game
