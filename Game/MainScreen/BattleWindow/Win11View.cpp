// The battle window's set-up, showing and hiding, information panel, command panel slide, banner
// variants and the battle controls (skip, retreat, speed, auto battle).
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleSlotMarker.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Scene/EffectData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(BattleBanner, "Win11View/BattleBanner", GAME_BATTLE_BANNER_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(InfoPanel, "Win11View/InfoPanel", GAME_BATTLE_INFO_PANEL_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(ActionDetail, "Win11View/ActionDetail", GAME_BATTLE_ACTION_DETAIL_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(ActionSlot, "Win11View/ActionSlot", GAME_BATTLE_ACTION_SLOT_FIELDS)

GAME_DEFINE_CLASS(Win11View)
{
    ZORVO_FIELDS(GAME_WIN11_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnInfoClicked);
    ZORVO_METHOD(OnInfoClosed);
    ZORVO_METHOD(OnSkipClicked);
    ZORVO_METHOD(OnRetreatClicked);
    ZORVO_METHOD(OnSpeedClicked);
    ZORVO_METHOD(OnAutoClicked);
}

namespace
{
constexpr int32_t kWaveTitleText = 20170;
constexpr int32_t kWaitingText = 100006;
constexpr int32_t kCountdownText = 20273;
constexpr int32_t kAutoBannerText = 20979;
constexpr int32_t kSpeedText = 20555;
constexpr int32_t kSkipDoneText = 21114;
constexpr int32_t kRetreatTooEarlyText = 100651;
constexpr int32_t kSpeedLockedText = 21596;
constexpr int32_t kAutoForcedText = 21118;
constexpr int32_t kAutoUnavailableText = 21595;
constexpr float kSpeeds[3] = {0.8f, 0.66f, 0.5f};

BattleScene* Scene() { return BattleScene::Instance().Get(); }
BattleFlow* Flow() { return BattleFlow::Instance().Get(); }

// The privilege flag of the skip rules.
bool SkipPrivilege() { return Mod3Sub101Ctrl::Instance()->TestFlag(9); }

// A fade of a graphic's alpha (not kept).
Ref<Tweening::Tweener> FadeAlpha(const Ref<ZorvoEngine::UI::Graphic>& graphic, float alpha, float seconds)
{
    return TweenFloatTo(System::Func<float>::New([graphic] { return Live(graphic) ? graphic->get_color().a : 0.0f; }),
                        System::Action<float>::New([graphic](float a) {
                            if (!Live(graphic))
                                return;
                            Color c = graphic->get_color();
                            c.a = a;
                            graphic->set_color(c);
                        }),
                        alpha, seconds);
}
} // namespace

void Win11View::Ctor()
{
    CardOrigin = Vector3{50, -70, 0};
    CardStep = Vector3{112, 0, 0};
    SlotRestSize = Vector2{178, 46};
    SlotPressedSize = Vector2{200, 60};
    SelectedUnit = 0;
    UnitPanel = Win11UnitPanel::Create();
    Slots = System::Array<ActionSlot>::New(kSlotCount);
    ChosenSlot = 0;
    Busy = false;
}

Win11View::~Win11View() = default;

Ref<String> Win11View::PrefabName() { return String::New(u"Wn011Battle"); }

// ---- Set-up, showing and hiding ----

void Win11View::OnInit()
{
    UIWindow::OnInit();
    Register(this);
    const Ref<ZorvoEngine::Transform> self = CachedTransform();
    const Vector3 zero{0, 0, 0};
    const ZorvoEngine::Quaternion identity{0, 0, 0, 1};
    // Each template stays hidden; an inactive copy of it is the prototype of its pool.
    auto copyOf = [](const Ref<ZorvoEngine::GameObject>& templ, const char* name, const Ref<ZorvoEngine::Transform>& parent) {
        templ->SetActive(false);
        Ref<ZorvoEngine::GameObject> copy =
            ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(copy.Get()), String::New(name));
        copy->get_transform()->SetParent(parent, false);
        return copy;
    };
    if (Live(FloatTextTemplate))
    {
        m_FloatTextTemplateCopy = copyOf(FloatTextTemplate, kFloatTextCopyName, self);
        m_FloatTextPool = std::make_unique<PrefabPool<BattlePopup>>(self, kFloatTextPoolSize,
                                                                    Ref<ZorvoEngine::Object>(m_FloatTextTemplateCopy.Get()), zero, identity);
    }
    if (Live(CardTemplate))
    {
        const Ref<ZorvoEngine::Transform> parent = CardTemplate->get_transform()->get_parent();
        m_CardTemplateCopy = copyOf(CardTemplate, kCardCopyName, parent);
        m_CardPool = std::make_unique<PrefabPool<BattleUnitCard>>(parent, kCardPoolSize,
                                                                  Ref<ZorvoEngine::Object>(m_CardTemplateCopy.Get()), zero, identity);
    }
    if (Live(MarkerTemplate))
    {
        const Ref<ZorvoEngine::Transform> parent = MarkerTemplate->get_transform()->get_parent();
        m_MarkerTemplateCopy = copyOf(MarkerTemplate, kMarkerCopyName, parent);
        m_MarkerPool = std::make_unique<PrefabPool<BattleSlotMarker>>(parent, kMarkerPoolSize,
                                                                      Ref<ZorvoEngine::Object>(m_MarkerTemplateCopy.Get()), zero, identity);
    }
    Shown(Banner.Root, false);
    ParkHighlight();
    SetAuto(false);
    Shown(SpareObject, false);
}

void Win11View::OnDestroy()
{
    KillTween(Ref<Tweening::Tween>(m_CommandTween.Get()));
    KillTween(Ref<Tweening::Tween>(m_AutoBlinkTween.Get()));
    Unregister(this);
    UIWindow::OnDestroy();
}

void Win11View::OnShow(bool shown)
{
    if (shown)
    {
        RefreshOnShow();
        UIManager::Open(8, {});
        if (Scene()->GetChatSuppressFlag() == 0)
            UIManager::Open(103, {});
    }
    else
    {
        UIManager::Close(8);
        UIManager::Close(103);
        OnInfoClosed();
        KillTween(Ref<Tweening::Tween>(m_AutoBlinkTween.Get()));
        KillTween(Ref<Tweening::Tween>(m_CommandTween.Get()));
    }
    DockChatWindow(shown);
}

void Win11View::DockChatWindow(bool shown)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    if (chat->HasChatWindow())
        chat->DockChatWindow(shown, CachedTransform()->GetSiblingIndex());
}

void Win11View::RefreshOnShow()
{
    Shown(ItemShortcut, Win56Ctrl::Instance()->GetConfiguredItemCount() != 0);
    HideUnitPanel();
    Write(TurnText, String::New(std::to_string(Flow()->GetTurn())));
    if (Ref<ZorvoEngine::RectTransform> panel = RectOf(CommandPanel))
        panel->set_anchoredPosition(Vector2{1000, 145});
    SetAutoDisplay(Flow()->IsAuto());
    OnInfoClosed();
}

// ---- Information panel ----

Ref<String> Win11View::FormatWaveTitle() const
{
    BattleScene* scene = Scene();
    const Ref<String> name = scene->GetTitleText();
    return GameText::GetTextWith(kWaveTitleText, name.Get() ? name : String::Empty(), int32_t(scene->waveIndex),
                          int32_t(scene->waveCount));
}

void Win11View::OnInfoClicked()
{
    Flow()->Pause();
    // Each side's name text of the battle's row, 21713 and 21714 where the row names none.
    BattleScene* scene = Scene();
    Write(Info.SideAName, scene->GetWaveTitle());
    Write(Info.SideBName, scene->GetWaveSubtitle());
    Write(Info.Title, FormatWaveTitle());
    Shown(Info.Root, true);
    UIManager::Open(103, {});
    if (Flow()->GetPhase() == kCommandPhase)
        SlideInCommandPanel();
}

void Win11View::OnInfoClosed()
{
    Flow()->Resume();
    Shown(Info.Root, false);
    BattleFlow* flow = Flow();
    if (flow->GetPhase() == kCommandPhase && !flow->IsAuto() && Scene()->IsRunning())
        Scene()->PrevTurn();
}

// ---- Command panel and bar ----

void Win11View::KillTween(const Ref<Tweening::Tween>& tween)
{
    if (tween.Get())
        tween->Kill(false);
}

void Win11View::SlideInCommandPanel()
{
    ParkHighlight();
    KillTween(Ref<Tweening::Tween>(m_CommandTween.Get()));
    const Ref<ZorvoEngine::RectTransform> panel = RectOf(CommandPanel);
    if (!panel)
        return;
    System::WeakRef<Win11View> weak = Ref<Win11View>(this);
    m_CommandTween = Tweening::Tweens::NewSequence();
    m_CommandTween->Pause();
    m_CommandTween->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<Win11View> self = weak.Lock(); Live(self))
            KillTween(Ref<Tweening::Tween>(self->m_CommandTween.Get()));
    }));
    Ref<Tweening::Tweener> slide = TweenAnchoredPositionTo(panel, Scene()->bannerTo, kCommandSlideSeconds, false);
    slide->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<Win11View> self = weak.Lock(); Live(self))
        {
            self->ChosenSlot = -1;
            KillTween(Ref<Tweening::Tween>(self->m_CommandTween.Get()));
        }
    }));
    m_CommandTween->Append(slide);
    m_CommandTween->Play();
}

void Win11View::ParkHighlight()
{
    if (!Live(Highlight))
        return;
    Highlight->SetParent(CachedTransform(), true);
    Highlight->get_gameObject()->SetActive(false);
}

void Win11View::HideCommandBar()
{
    if (Ref<ZorvoEngine::RectTransform> bar = RectOf(CommandBar))
        bar->set_anchoredPosition(Vector2{10000, 0});
}

void Win11View::ShowCommandBar()
{
    if (Ref<ZorvoEngine::RectTransform> bar = RectOf(CommandBar))
        bar->set_anchoredPosition(Vector2{0, 0});
}

// ---- Turn and banner ----

void Win11View::SetTurnText(uint16_t turn) { Write(TurnText, String::New(std::to_string(turn))); }

void Win11View::HideBadge() { Shown(Banner.Root, false); }

void Win11View::SetBannerHintVisible(bool visible) { ShownOf(Banner.Hint, visible); }

void Win11View::SetBannerText(const Ref<String>& text) { Write(Banner.Text, text); }

void Win11View::ShowBanner(int32_t textId, const Ref<String>& text, Vector2 position, int32_t fontSize, bool clearCountdown,
                           bool countdownShown, bool backdropShown)
{
    Write(Banner.Text, text.Get() ? text : GameText::GetText(textId));
    if (Live(Banner.Text))
    {
        Banner.Text->get_rectTransform()->set_anchoredPosition(position);
        Banner.Text->set_fontSize(fontSize);
    }
    if (clearCountdown)
        Write(Banner.Countdown, String::Empty());
    if (Live(Banner.Countdown))
        Banner.Countdown->get_gameObject()->SetActive(countdownShown);
    Shown(Banner.Backdrop, backdropShown);
    ShownOf(Banner.Hint, false);
    Shown(Banner.Root, true);
}

void Win11View::ShowWaveBanner() { ShowBanner(0, FormatWaveTitle(), Vector2{0, 247}, 22, true, true, true); }
void Win11View::ShowWaitingBanner() { ShowBanner(kWaitingText, nullptr, Vector2{0, 247}, 22, true, false, true); }
void Win11View::ShowCountdownBanner() { ShowBanner(kCountdownText, nullptr, Vector2{0, 247}, 22, true, true, true); }
void Win11View::ShowAutoBanner() { ShowBanner(kAutoBannerText, nullptr, Vector2{0, 250}, 20, false, false, false); }

// ---- Controls ----

void Win11View::OnSkipClicked()
{
    BattleScene* scene = Scene();
    BattleFlow* flow = Flow();
    if (scene->endReason == 1 && flow->GetPhase() == 0)
        return;
    int32_t refusal = 0;
    switch (scene->battleKind)
    {
        case 0: refusal = 21115; break;
        case 2:
            if (!SkipPrivilege() && flow->GetTurn() <= 1)
                refusal = 21116;
            break;
        case 3:
            if (!SkipPrivilege())
                refusal = 21728;
            else if (!Win36Ctrl::CheckRowRequirement(uint32_t(scene->stageId)))
                refusal = 21117;
            break;
        case 4:
            if (!SkipPrivilege())
                refusal = 21728;
            else if (flow->GetTurn() <= 1)
                refusal = 21116;
            break;
        case 5:
            if (!SkipPrivilege())
                refusal = 21728;
            break;
        default: break; // kind 1 and every kind of 6 or more
    }
    if (refusal != 0)
    {
        TextArgs::NoticeText(refusal);
        return;
    }
    TextArgs::NoticeText(kSkipDoneText);
    scene->endReason = 1;
    scene->HandleBattleEnd();
}

void Win11View::OnRetreatClicked()
{
    BattleScene* scene = Scene();
    // A retreat asked for already is answered by its notice and the result window.
    if (scene->endReason == 2)
        return;
    // Before the battle has begun (the armies still taking their places) there is nothing to
    // retreat from yet: the tap says so rather than passing unanswered.
    if (Flow()->GetPhase() == 0)
    {
        TextArgs::NoticeText(kRetreatTooEarlyText);
        return;
    }
    TextArgs::NoticeText(kSkipDoneText);
    scene->endReason = 2;
    scene->HandleBattleEnd();
}

void Win11View::OnSpeedClicked()
{
    if (Scene()->switches.Switch5 != 0)
    {
        TextArgs::NoticeText(kSpeedLockedText);
        return;
    }
    const float interval = Flow()->GetSpeed();
    if (interval == kSpeeds[0])
        SetSpeed(2);
    else if (interval == kSpeeds[1])
        SetSpeed(3);
    else
        SetSpeed(1);
}

void Win11View::SetSpeed(int32_t level)
{
    if (level < 1 || level > 3)
        return;
    Flow()->SetSpeed(kSpeeds[level - 1]);
    Write(SpeedText, GameText::GetTextWith(kSpeedText, level));
}

void Win11View::OnAutoClicked()
{
    const bool on = Flow()->IsAuto();
    const uint8_t mode = Scene()->switches.Switch6;
    if (on && mode == 2)
    {
        TextArgs::NoticeText(kAutoForcedText);
        return;
    }
    if (!on && mode == 0)
    {
        TextArgs::NoticeText(kAutoUnavailableText);
        return;
    }
    if (on)
        AutoPlayCtrl::Instance()->OnBattleAutoOff();
    SetAuto(!on);
    SetAutoDisplay(!on);
}

void Win11View::SetAuto(bool on)
{
    Flow()->SetAuto(on);
    if (Flow()->GetPhase() == kCommandPhase)
        Scene()->ReturnToChoice();
    SetAutoDisplay(on);
}

void Win11View::SetAutoDisplay(bool on)
{
    // Battles whose commands go to the server leave the banner to their replies.
    const bool serverCommands = !Scene()->localBattle;
    if (on)
    {
        if (!serverCommands)
            ShowAutoBanner();
        ShownOf(AutoOffControl, false);
        ShownOf(AutoOnControl, true);
        if (Live(AutoIndicator))
            AutoIndicator->get_gameObject()->SetActive(true);
        KillTween(Ref<Tweening::Tween>(m_AutoBlinkTween.Get()));
        if (!Live(AutoIndicator))
            return;
        AutoIndicator->set_color(Color{1, 1, 1, 0});
        m_AutoBlinkTween = Tweening::Tweens::NewSequence();
        m_AutoBlinkTween->Pause();
        m_AutoBlinkTween->SetLoops(-1);
        m_AutoBlinkTween->Append(FadeAlpha(AutoIndicator, 0, 0.5f));
        // The way back fades to 255, not 1: the indicator shows fully almost at once.
        m_AutoBlinkTween->Append(FadeAlpha(AutoIndicator, 255, 0.5f));
        m_AutoBlinkTween->Play();
        return;
    }
    if (!serverCommands)
        HideBadge();
    KillTween(Ref<Tweening::Tween>(m_AutoBlinkTween.Get()));
    if (Live(AutoIndicator))
        FadeAlpha(AutoIndicator, 0, 0.1f);
    ShownOf(AutoOffControl, true);
    ShownOf(AutoOnControl, false);
}

void Win11View::Update()
{
    RefreshCardTaps();
    if (ChatCtrl::Instance()->GetChatDisplayMode() != 2)
        PickByTouch();
}
} // namespace Game
