#include "Game/MainScreen/Window/MainWindowView.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win41View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

ZORVO_DEFINE_CLASS_IN(MainWindowView, "Assembly-CSharp.dll", "", "MainWindowView")
{
    ZORVO_FIELDS(GAME_MAIN_WINDOW_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(ToggleSubPanel);
    ZORVO_METHOD(OpenSubPanel);
    ZORVO_METHOD(ToggleMenuFold);
    ZORVO_METHOD(UnfoldMenu);
    ZORVO_METHOD(SkipNextFoldTween);
    ZORVO_METHOD(OnWindow16Entry);
    ZORVO_METHOD(OnWindow16EntryB);
    ZORVO_METHOD(OnWindow21Entry);
    ZORVO_METHOD(OnWindow14Entry);
    ZORVO_METHOD(OnWindow13Entry);
    ZORVO_METHOD(OnWindow36Entry);
    ZORVO_METHOD(OnWindow53Entry);
    ZORVO_METHOD(OnWindow83Entry);
    ZORVO_METHOD(OnWindow109Entry);
    ZORVO_METHOD(OnWindow87Entry);
    ZORVO_METHOD(OnWindow112Entry);
    ZORVO_METHOD(OnWindow44Entry);
    ZORVO_METHOD(OnWindow127Entry);
    ZORVO_METHOD(OnWindow104Entry);
    ZORVO_METHOD(OnWindow105Entry);
    ZORVO_METHOD(OnWindow113Entry);
    ZORVO_METHOD(OnWindow73Entry);
    ZORVO_METHOD(OnWindow73EntryB);
    ZORVO_METHOD(OnWindow19Entry);
    ZORVO_METHOD(OnWindow7Entry);
    ZORVO_METHOD(OnLockedEntry);
}

namespace
{
template<class T>
bool Alive(const Ref<T>& object)
{
    return !IsDead(object.Get());
}

void SetShown(const Ref<ZorvoEngine::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}

void SetText(const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value)
{
    if (Alive(text))
        text->set_text(value.Get() != nullptr ? value : String::New(u""));
}

Ref<String> Decimal(int64_t value) { return String::New(std::to_string(value)); }

// A text of the table passed to composite formatting with the values.
template<class... A>
Ref<String> FormatText(int32_t id, const A&... values)
{
    Ref<String> format = GameText::GetText(id);
    if (format.Get() == nullptr || format->Length() == 0)
        return String::New(u"");
    return String::Format(format, values...);
}

ZorvoEngine::Color Palette(uint8_t r, uint8_t g, uint8_t b)
{
    return ZorvoEngine::Color::Make(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

Ref<ZorvoEngine::Sprite> SpriteOf(const Ref<System::Object>& object) { return System::As<ZorvoEngine::Sprite>(object); }

// The level row's experience to the next level; 0 for a missing row. The level table is absent
// until the tables are loaded, which the lookup answers with the null-reference error: the main
// screen is shown before (and, on a server without tables, without) them.
uint32_t ExperienceToNext(uint16_t level)
{
    try
    {
        return ConfigTables::GetLevelRow(level).expToNext;
    }
    catch (const System::ManagedException&)
    {
        return 0;
    }
}

bool Flag1996Unset() { return !GameUtil::IsFlag1996Set(); }

} // namespace

// The fold arrow's local rotation as Euler angles, for its turn tween.
#define GAME_MAIN_WINDOW_ARROW_FIELDS(F) F(System::Ref<ZorvoEngine::Transform>, arrow, Public)
class MainWindowArrowTurn final : public System::Object
{
    ZORVO_CLASS(MainWindowArrowTurn, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_MAIN_WINDOW_ARROW_FIELDS)

public:
    Vector3 Get() { return Alive(arrow) ? arrow->get_localEulerAngles() : Vector3{}; }
    void Set(Vector3 value)
    {
        if (Alive(arrow))
            arrow->set_localEulerAngles(value);
    }
};

ZORVO_DEFINE_CLASS_IN(MainWindowArrowTurn, "Assembly-CSharp.dll", "", "MainWindowView/ArrowTurn")
{
    ZORVO_FIELDS(GAME_MAIN_WINDOW_ARROW_FIELDS)
}

void MainWindowView::Ctor()
{
    entrySpacing = 66.0f;
    entryColumns = 4;
    suppressNextTween = true;
    menuHomePosition = Vector2{0, 0};
    m_Pending.reserve(kPendingCapacity);
}

Ref<String> MainWindowView::PrefabName() { return String::New(u"Wn002Main"); }

void MainWindowView::ResetClassState()
{
    SceneMode = 0;
    RestoreFoldPending = false;
    FoldRemembered = false;
}

void MainWindowView::OnBindElements()
{
    UIWindow::OnBindElements();
    InstallHooks(true);
}

void MainWindowView::OnDestroy()
{
    ListenToHub(false);
    InstallHooks(false);
    UIWindow::OnDestroy();
}

void MainWindowView::InstallHooks(bool install)
{
    if (!install)
    {
        MainWindow::InstallHooks({});
        GetGateHooks().MainWindowMode = nullptr;
        return;
    }
    System::WeakRef<MainWindowView> weak = Ref<MainWindowView>(this);
    auto with = [weak](auto call) {
        return [weak, call](auto... args) {
            if (Ref<MainWindowView> self = weak.Lock(); Alive(self))
                call(self.Get(), args...);
        };
    };
    MainWindow::Hooks hooks;
    hooks.refreshPlayerInfo = with([](MainWindowView* v, bool full) { v->RefreshPlayerInfo(full); });
    hooks.refreshLevel = with([](MainWindowView* v) { v->RefreshUnlockPreview(); });
    hooks.refreshRoleIcon = with([](MainWindowView* v) { v->RefreshRoleIcon(); });
    hooks.updateSceneView = with([](MainWindowView* v, bool show) { v->EmbedMapPanels(show); });
    hooks.refreshSceneMode = with([](MainWindowView* v) { v->RefreshSceneMode(); });
    hooks.isActive = [weak] {
        Ref<MainWindowView> self = weak.Lock();
        return Alive(self) && self->IsShown() && self->get_gameObject()->get_activeInHierarchy();
    };
    MainWindow::InstallHooks(std::move(hooks));
    // The unlock test reads the scene mode.
    GetGateHooks().MainWindowMode = [] { return SceneMode; };
}

void MainWindowView::ListenToHub(bool listen)
{
    if (listen == m_Listening)
        return;
    m_Listening = listen;
    if (listen)
    {
        EventHub::Instance()->AddMoveCodeListener(this);
        EventHub::Instance()->AddStateCodeListener(this);
        return;
    }
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
    RemoveHubListener<MoveCode>(&EventHub::RemoveMoveCodeListener, this);
}

// ---- Scene mode ----

void MainWindowView::RefreshSceneMode()
{
    DetectSceneMode();
    ApplySceneMode();
}

void MainWindowView::DetectSceneMode()
{
    if (HomeSceneManager::Instance()->IsMapKind2Or7())
        SceneMode = 2;
    else
        SceneMode = Mod19Sub1Ctrl::Instance()->IsActive() ? 1 : 0;
}

void MainWindowView::ApplySceneMode()
{
    switch (SceneMode)
    {
    case 0:
        ShowModeBadge(true);
        SetShown(normalModeObject, true);
        SetShown(specialModeObject1, false);
        SetShown(specialModeObject2, false);
        RefreshEventPanel(false);
        warningPulseRunning = false;
        break;
    case 1:
    case 2:
        RefreshSideInfo(false);
        SetSubPanel(false);
        SetShown(normalModeObject, false);
        SetShown(specialModeObject1, true);
        SetText(specialModeLabel, GameText::GetText(kSpecialModeText));
        SetShown(specialModeObject2, SceneMode == 1);
        RefreshEventPanel(true);
        if (SceneMode == 1)
            SetText(activityCounterText, Decimal(Mod19Sub1Ctrl::Instance()->GetCounterSum()));
        expiryNoticePending = true;
        warningPulseRunning = false;
        break;
    default:
        break;
    }
}

void MainWindowView::RefreshSideInfo(bool badge)
{
    // The activity strip is hidden until its entries show it again.
    SetShown(stripRoot, false);
    RefreshRoleIcon();
    RefreshUnlockPreview();
    ShowModeBadge(badge);
}

void MainWindowView::ShowModeBadge(bool on)
{
    if (!Alive(modeBadge))
        return;
    if (on && Ui::UIManager::HasInstance())
        if (Ref<ZorvoEngine::Sprite> sprite = Ui::UIManager::Instance()->GetSprite(String::New(kModeBadgeSprite)); sprite.Get())
            modeBadge->set_sprite(sprite);
    modeBadge->get_gameObject()->SetActive(on);
}

// ---- Side menu and sub-panel ----

void MainWindowView::SetSubPanel(bool open)
{
    subPanelOpen = open;
    if (Alive(subPanelArrow))
        subPanelArrow->set_localEulerAngles(Vector3{0, 0, 0});
    SetShown(subPanel, open);
}

void MainWindowView::ShowSubPanel(bool open)
{
    SetShown(subPanel, open);
    if (Alive(subPanelArrow))
        subPanelArrow->set_localEulerAngles(subPanelOpen ? Vector3{0, 0, 90} : Vector3{0, 0, 0});
}

void MainWindowView::ToggleSubPanel()
{
    subPanelOpen = !subPanelOpen;
    ShowSubPanel(subPanelOpen);
}

void MainWindowView::OpenSubPanel()
{
    if (subPanelOpen)
        return;
    subPanelOpen = true;
    ShowSubPanel(true);
}

void MainWindowView::SetMenuFolded(bool folded)
{
    if (suppressNextTween)
    {
        suppressNextTween = false;
        return;
    }
    System::WeakRef<MainWindowView> weak = Ref<MainWindowView>(this);
    if (Alive(menuPanel))
        TweenAnchoredPositionTo(menuPanel, folded ? FoldedPosition : Vector2(menuHomePosition), kFoldSeconds)
            ->SetEase(Tweening::Ease::OutSine);
    if (!Alive(foldArrow))
        return;
    Ref<MainWindowArrowTurn> turn = System::New<MainWindowArrowTurn>();
    turn->arrow = foldArrow;
    Ref<Tweening::Tweener> tween = TweenVector3To(TweenVector3Getter::New(turn, &MainWindowArrowTurn::Get),
                                                  TweenVector3Setter::New(turn, &MainWindowArrowTurn::Set),
                                                  folded ? Vector3{0, 0, 0} : Vector3{0, 180, 0}, kFoldSeconds);
    tween->SetEase(Tweening::Ease::OutSine);
    tween->OnComplete(Tweening::TweenCallback::New([weak, folded] {
        if (Ref<MainWindowView> self = weak.Lock(); Alive(self))
            folded ? self->OnFoldTweenDone() : self->OnUnfoldTweenDone();
    }));
}

// The arrow's hint animation plays while the menu is folded; the UI objects here carry no
// animator, so only the arrow's end rotation is set.
void MainWindowView::OnFoldTweenDone()
{
    if (Alive(foldArrow))
        foldArrow->set_localEulerAngles(Vector3{0, 0, 0});
}

void MainWindowView::OnUnfoldTweenDone()
{
    if (Alive(foldArrow))
        foldArrow->set_localEulerAngles(Vector3{0, 180, 0});
}

void MainWindowView::UpdateFoldMarker(bool folded) { SetShown(foldMarker, !folded); }

void MainWindowView::ToggleMenuFold()
{
    menuFolded = !menuFolded;
    if (!Flag1996Unset())
        FoldRemembered = menuFolded;
    SetMenuFolded(menuFolded);
}

void MainWindowView::UnfoldMenu()
{
    if (!menuFolded)
        return;
    menuFolded = false;
    SetMenuFolded(false);
}

void MainWindowView::ReapplyFold()
{
    if (Flag1996Unset() || !menuFolded)
        return;
    if (FoldRemembered)
        SetMenuFolded(true);
    else
    {
        menuFolded = false;
        SetMenuFolded(false);
    }
}

void MainWindowView::ResetFoldArrow()
{
    if (suppressNextTween)
    {
        if (Alive(foldArrow))
            foldArrow->set_localEulerAngles(Vector3{0, 180, 0});
        suppressNextTween = false;
        menuFolded = false;
    }
    else
        subPanelOpen = false;
}

void MainWindowView::SkipNextFoldTween()
{
    suppressNextTween = true;
    RestoreFoldPending = false;
    if (Alive(hintObjects) && hintObjects->GetLength() > 0)
        SetShown((*hintObjects)[0], false);
}

void MainWindowView::OnEventCode(int32_t code)
{
    if (!Flag1996Unset())
        return;
    if (code == 8)
    {
        menuFolded = false;
        FoldRemembered = false;
    }
}

void MainWindowView::OnActorStateChanged(bool moving)
{
    if (moving == bool(lastActorState))
        return;
    if (Alive(subPanel) && subPanel->get_activeInHierarchy())
    {
        subPanelOpen = !moving;
        ShowSubPanel(!moving);
    }
    if (menuFolded)
        return;
    menuFolded = true;
    SetMenuFolded(true);
    UpdateFoldMarker(true);
}

void MainWindowView::Update()
{
    if (tickAccumulator < kTickSeconds)
    {
        tickAccumulator += GameClock::DeltaTime();
        return;
    }
    tickAccumulator = 0;
    RefreshBadge();
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor != nullptr && actor->IsMoving())
    {
        OnActorStateChanged(true);
        lastActorState = true;
        return;
    }
    if (!lastActorState)
        return;
    lastActorState = false;
    menuFolded = FoldRemembered;
    SetMenuFolded(menuFolded);
    UpdateFoldMarker(menuFolded);
}

void MainWindowView::EnqueuePendingAction(std::function<void()> action)
{
    if (action)
        m_Pending.push_back(std::move(action));
}

void MainWindowView::RunPendingActions()
{
    // An action may enqueue another: it runs in the same drain.
    while (!m_Pending.empty())
    {
        std::function<void()> action = std::move(m_Pending.front());
        m_Pending.erase(m_Pending.begin());
        action();
    }
}

void MainWindowView::OnShow(bool show)
{
    if (!show)
    {
        ListenToHub(false);
        if (Ui::UIManager::HasInstance())
            Ui::UIManager::Instance()->CloseHudWindows(true);
        m_Pending.clear();
        EmbedMapPanels(false);
        return;
    }
    ListenToHub(true);
    RefreshPlayerInfo(true);
    ResetFoldArrow();
    RefreshSideInfo(true);
    SetSubPanel(false);
    if (Ui::UIManager::HasInstance())
        Ui::UIManager::Instance()->OpenHudWindows(true);
    RunPendingActions();
    lastActorState = false;
    if (RestoreFoldPending)
    {
        RestoreFoldPending = false;
        ReapplyFold();
    }
    else if (Flag1996Unset())
        return;
    else if (!FoldRemembered)
    {
        menuFolded = false;
        SetMenuFolded(false);
    }
    Ref<UIWindow> loading = GetLoadingWindow();
    if (!Alive(loading) || !loading->IsBusy())
        EmbedMapPanels(true);
}

// The loading window keeps its busy flag set while it shows.
Ref<UIWindow> MainWindowView::GetLoadingWindow() { return UIManager::GetWindowAs<UIWindow>(kWindowLoading); }

void MainWindowView::EmbedMapPanels(bool shown)
{
    // The map window's panels are borrowed only while the map window is loaded.
    if (Win41View::Find() == nullptr)
        return;
    mapPanelsEmbedded = shown;
}

// ---- Player panel ----

void MainWindowView::RefreshPlayerInfo(bool recompute)
{
    PlayerData* player = PlayerData::Instance();
    if (recompute)
    {
        player->RefreshAllRoleDetails();
        const int32_t recomputed = player->GetFormationPower();
        const std::string shown = Alive(powerText) && powerText->get_text().Get() ? powerText->get_text()->ToUtf8() : std::string();
        if (shown != std::to_string(uint32_t(recomputed)))
            ConditionWatchCtrl::Instance()->Check(25, recomputed);
    }
    SetText(nameText, player->GetPlayerName());
    SetText(levelText, Decimal(player->GetLevel()));
    SetText(powerText, Decimal(uint32_t(player->GetFormationPower())));
    SetText(resourceText1, GameUtil::FormatTenThousands(player->GetCurrency3(), false));
    SetText(resourceText2, GameUtil::FormatTenThousands(player->GetCurrency1(), false));
    SetText(resourceText3, GameUtil::FormatTenThousands(player->GetCurrency2(), false));
    SetText(counterText, FormatText(kCounterText, Mod4Sub110Ctrl::Instance()->GetCount(), Mod4Sub110Ctrl::Instance()->GetLimit()));
    SetText(timerText, String::New(u""));
    SetText(tierText, Decimal(player->GetTier()));
    const bool collecting = Mod4Sub40Ctrl::Instance()->IsActive();
    SetText(statusText, GameText::GetText(collecting ? kStatusActiveText : kStatusIdleText));
    SetShown(statusObject, collecting);
    HomeSceneManager* home = HomeSceneManager::Instance();
    // The home scene carries no scene label yet: the map name takes the line number.
    SetText(mapText, GameUtil::FormatMapNameWithNumber(home->GetSceneId(), home->currentLine));
    if (Alive(mapText))
        mapText->set_color(GameUtil::HasMapFlag(home->mapFlags, kDangerMapFlag) ? Palette(248, 35, 35) : Palette(255, 232, 193));
    RefreshUnlockPreview();
    RefreshSpecialMapHint();
}

void MainWindowView::RefreshUnlockPreview()
{
    const LevelExp main = PlayerData::Instance()->GetMainRoleLevelExp();
    // A missing row or a zero step shows the bar full.
    const uint32_t step = ExperienceToNext(main.Level);
    const float fill = step == 0 ? 1.0f : float(main.Exp) / float(step);
    if (Alive(expFill))
        expFill->set_fillAmount(fill);
    // No unlock row is pending here (the unlock list of window 10 is not kept): the preview line
    // is hidden and the formation badge follows the role list's check.
    SetShown(unlockRoot, false);
    SetShown(formationBadge, RoleListFilter::Instance()->CheckFormationHints());
}

void MainWindowView::RefreshRoleIcon()
{
    roleIconSprite = nullptr;
    const RoleRecord role = PlayerData::Instance()->GetRole(0);
    Ref<System::Object> icon = GameUtil::GetRoleIcon(role.roleId);
    if (Ref<ZorvoEngine::Sprite> sprite = SpriteOf(icon); sprite.Get())
        roleIconSprite = Ref<ZorvoEngine::Object>(sprite.Get());
    if (Alive(roleIcon))
        roleIcon->set_overrideSprite(SpriteOf(Ref<System::Object>(roleIconSprite.Get())));
}

// No list of the three list feature holds a new entry here: the news badge stays hidden.
void MainWindowView::RefreshBadge() { SetShown(newsBadge, false); }

void MainWindowView::RefreshSpecialMapHint() {}

// ---- Event panel ----

void MainWindowView::RefreshEventPanel(bool shown)
{
    SetShown(eventRoot, shown);
    if (!shown)
        return;
    // Neither special scene kind nor a running scene activity is kept here: the panel stays hidden.
    SetShown(eventRoot, false);
}

// ---- Entry actions ----

void MainWindowView::OnWindow16Entry()
{
    if (menuFolded)
        return;
    UIManager::Navigate(16, {1});
}
void MainWindowView::OnWindow16EntryB() { OnWindow16Entry(); }
void MainWindowView::OnWindow21Entry() { UIManager::Navigate(21, {1}); }
void MainWindowView::OnWindow14Entry() { UIManager::Navigate(14); }
void MainWindowView::OnWindow13Entry()
{
    if (!menuFolded)
        UIManager::Navigate(13, {1});
}
void MainWindowView::OnWindow36Entry() { UIManager::Navigate(36, {0}); }
void MainWindowView::OnWindow53Entry() { UIManager::Navigate(53); }
void MainWindowView::OnWindow83Entry() { UIManager::Navigate(83); }
void MainWindowView::OnWindow109Entry() { UIManager::Navigate(109); }
void MainWindowView::OnWindow87Entry() { UIManager::Navigate(87); }
void MainWindowView::OnWindow112Entry() { UIManager::Navigate(112); }
void MainWindowView::OnWindow44Entry() { UIManager::Navigate(44); }
void MainWindowView::OnWindow127Entry() { UIManager::Navigate(127); }
void MainWindowView::OnWindow104Entry() { UIManager::Navigate(104); }
void MainWindowView::OnWindow105Entry() { UIManager::Navigate(105); }
void MainWindowView::OnWindow113Entry() { UIManager::Navigate(113, {0}); }
void MainWindowView::OnWindow73Entry()
{
    if (!menuFolded)
        UIManager::Navigate(73);
}
void MainWindowView::OnWindow73EntryB() { UIManager::Navigate(73); }
void MainWindowView::OnWindow19Entry() { UIManager::Navigate(19); }
void MainWindowView::OnWindow7Entry() { UIManager::Open(7, {}); }
void MainWindowView::OnLockedEntry() { GameUtil::ShowMessage(GameText::GetText(kLockedText), 7); }
} // namespace Game
