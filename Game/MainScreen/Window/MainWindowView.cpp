#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Foundation/AccountResets.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win74Ctrl.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/MainScreen/Win41Ctrl.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3/Win139Ctrl.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/FeatureGates.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Scene/PlayerMapMarker.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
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
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>
#include <utility>

namespace Game
{
GAME_DEFINE_CLASS(MainWindowView)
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
    ZORVO_METHOD(OnModule7Entry);
    ZORVO_METHOD(OnModule10Entry);
    ZORVO_METHOD(OnWindow71Entry);
    ZORVO_METHOD(OnWindow71EntryB);
    ZORVO_METHOD(OnWindow42Entry);
    ZORVO_METHOD(OnMapEntry);
    ZORVO_METHOD(OnWorldMapEntry);
    ZORVO_METHOD(OnWindow114Entry);
    ZORVO_METHOD(OnWindow78Entry);
    ZORVO_METHOD(OnWindow77Entry);
    ZORVO_METHOD(OnWindow80EntryA);
    ZORVO_METHOD(OnWindow80EntryB);
    ZORVO_METHOD(OnWindow85Entry);
    ZORVO_METHOD(OnWindow74Entry);
    ZORVO_METHOD(OnEnergyEntry);
    ZORVO_METHOD(OnWindow79Entry);
    ZORVO_METHOD(OnLeaveEntry);
    ZORVO_METHOD(OnWindow92Entry);
    ZORVO_METHOD(OnWindow90EntryA);
    ZORVO_METHOD(OnWindow90EntryB);
    ZORVO_METHOD(OnWindow91Entry);
    ZORVO_METHOD(OnWindow18Entry);
    ZORVO_METHOD(OnWindow106Entry);
    ZORVO_METHOD(OnModule2Sub18Entry);
    ZORVO_METHOD(ToggleEventDetails);
    ZORVO_METHOD(RequestDefaultStageBattle);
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

// A text of the table filled with the values.
template<class... A>
Ref<String> FormatText(int32_t id, const A&... values)
{
    Ref<String> format = GameText::GetText(id);
    if (format.Get() == nullptr || format->Length() == 0)
        return String::New(u"");
    return GameText::FillWith(format, values...);
}

ZorvoEngine::Color Palette(uint8_t r, uint8_t g, uint8_t b)
{
    return ZorvoEngine::Color::Make(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

Ref<ZorvoEngine::Sprite> SpriteOf(const Ref<System::Object>& object) { return System::As<ZorvoEngine::Sprite>(object); }

// The UI sprite of a name (null without a sprite source or such a sprite).
Ref<ZorvoEngine::Sprite> GameSprite(const Ref<String>& name)
{
    ISpriteSource* sprites = GetSpriteSource();
    return sprites ? SpriteOf(sprites->GetSprite(name)) : nullptr;
}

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

bool Flag1996Unset() { return GameUtil::IsFlag1996Unset(); }

// A group's unlock rows; none while the unlock table is not loaded (as for the level row).
Ref<System::List<UnlockRow>> EntryGroupRows(uint8_t group)
{
    try
    {
        return ConfigTables::GetUnlockRowList(group);
    }
    catch (const System::ManagedException&)
    {
        return nullptr;
    }
}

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
        Mod15Sub1Ctrl::GetHooks().refreshEventPanel = nullptr;
        MainLinkCtrl::SetEnqueueHook(nullptr);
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
    hooks.refreshEventColours = with([](MainWindowView* v) { v->RefreshEventColours(); });
    hooks.refreshEventCounter = with([](MainWindowView* v) { v->RefreshEventCounter(); });
    // The timed effects' controller refreshes the activity strip through the effects display.
    hooks.refreshEffects = with([](MainWindowView* v) { v->RefreshActivityStrip(); });
    // The entry labels by their index in the entry-button array.
    hooks.setLabel = [weak](int32_t index, const Ref<String>& text) {
        Ref<MainWindowView> self = weak.Lock();
        if (!Alive(self) || !self->entryLabels.Get() || index < 0 || index >= self->entryLabels->GetLength() ||
            !Alive((*self->entryLabels)[index]))
            return false;
        SetText((*self->entryLabels)[index], text);
        return true;
    };
    hooks.getLabel = [weak](int32_t index) -> Ref<String> {
        Ref<MainWindowView> self = weak.Lock();
        if (!Alive(self) || !self->entryLabels.Get() || index < 0 || index >= self->entryLabels->GetLength() ||
            !Alive((*self->entryLabels)[index]))
            return nullptr;
        return (*self->entryLabels)[index]->get_text();
    };
    // The badge objects the chat, mail, friends and badge controllers show, by their badge's number;
    // a badge without an object keeps only its state.
    hooks.setBadge = with([](MainWindowView* v, MainBadge badge, bool on) { v->ShowBadge(badge, on); });
    hooks.updateStepEntry = with([](MainWindowView* v, bool entryShown) { v->UpdateStepEntry(entryShown); });
    hooks.isActive = [weak] {
        Ref<MainWindowView> self = weak.Lock();
        return Alive(self) && self->IsShown() && self->get_gameObject()->get_activeInHierarchy();
    };
    MainWindow::InstallHooks(std::move(hooks));
    // The link controller's actions wait in the window's pending list for its next show.
    MainLinkCtrl::SetEnqueueHook(with([](MainWindowView* v, std::function<void()> action) { v->EnqueuePendingAction(std::move(action)); }));
    // Badges set before the window was loaded show on its objects.
    for (const auto& [badge, on] : MainWindow::Instance()->badges)
        ShowBadge(badge, on);
    Mod15Sub1Ctrl::GetHooks().refreshEventPanel = with([](MainWindowView* v, bool shown) { v->RefreshEventPanel(shown); });
    // The unlock test reads the scene mode.
    GetGateHooks().MainWindowMode = [] { return SceneMode; };
}

// The badge objects the chat, mail, friends and badge controllers show, by their badge's number; a
// badge without an object keeps only its state.
void MainWindowView::ShowBadge(MainBadge badge, bool on)
{
    const auto index = static_cast<int32_t>(badge);
    // The aggregate badge is the sub-panel's arrow's: it follows the entries the sub-panel holds,
    // not a flag of its own (a layout without a sub-panel shows the flag).
    if ((badge != MainBadge::Aggregate || !Alive(subPanel)) && mainBadges.Get() && index >= 0 && index < mainBadges->GetLength())
        SetShown((*mainBadges)[index], on);
    RefreshSubPanelBadge();
}

void MainWindowView::RefreshSubPanelBadge()
{
    // The sub-panel's arrow wears a badge exactly while one of the entries it folds away wears its
    // own: lit by what lights them, it clears with the last of them.
    const auto aggregate = static_cast<int32_t>(MainBadge::Aggregate);
    if (!mainBadges.Get() || aggregate >= mainBadges->GetLength() || !Alive(subPanel))
        return;
    bool waiting = false;
    const auto folded = [&](const Ref<GameObject>& badge) {
        if (!Alive(badge) || !badge->get_activeSelf())
            return false;
        for (Ref<ZorvoEngine::Transform> t = badge->get_transform(); Alive(t); t = t->get_parent())
            if (t->get_gameObject().Get() == subPanel.Get())
                return true;
        return false;
    };
    for (int32_t i = 0; i < mainBadges->GetLength() && !waiting; ++i)
        waiting = i != aggregate && folded((*mainBadges)[i]);
    waiting = waiting || folded(shopBadge);
    SetShown((*mainBadges)[aggregate], waiting);
}

void MainWindowView::UpdateStepEntry(bool entryShown)
{
    SetShown(stepEntry, entryShown);
    SetShown(stepEntryExtra, true);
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
        LayoutEntryButtons();
        RefreshEventPanel(false);
        AutoPlayCtrl::Instance()->SetAutoPlay(false);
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
        LayoutEntryButtons();
        RefreshEventPanel(true);
        if (SceneMode == 1)
        {
            SetText(activityCounterText, Decimal(Mod19Sub1Ctrl::Instance()->GetCounterSum()));
            AutoPlayCtrl::Instance()->ResetState();
        }
        else
            AutoPlayCtrl::Instance()->SetAutoPlay(false);
        expiryNoticePending = true;
        warningPulseRunning = false;
        break;
    default:
        break;
    }
}

void MainWindowView::RefreshSideInfo(bool badge)
{
    BuildActivityStrip();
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

namespace
{
// The map's view keeps a picked figure above the sub-panel while it is open.
void TellTheViewOfTheSubPanel(bool open)
{
    if (!HomeSceneManager::HasInstance())
        return;
    if (const Ref<TouchCameraCtrl> view = HomeSceneManager::Instance()->GetTouchCamera(); Alive(view))
        view->SetClearBottom(open ? TouchCameraCtrl::kClearBottomOverPanel : TouchCameraCtrl::kClearBottom);
}
} // namespace

void MainWindowView::SetSubPanel(bool open)
{
    subPanelOpen = open;
    if (Alive(subPanelArrow))
        subPanelArrow->set_localEulerAngles(Vector3{0, 0, 0});
    SetShown(subPanel, open);
    TellTheViewOfTheSubPanel(open);
}

void MainWindowView::ShowSubPanel(bool open)
{
    // The panel counts as it shows: one shown from outside (the level-up window's feature menu)
    // while it still counted as closed took the arrow's next tap for an opening and changed nothing.
    subPanelOpen = open;
    SetShown(subPanel, open);
    TellTheViewOfTheSubPanel(open);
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
        // A fold whose move is skipped leaves the menu where it stands: at home, it is still shown.
        const Vector2 at = Alive(menuPanel) ? menuPanel->get_anchoredPosition() : Vector2(FoldedPosition);
        m_FoldMoveSkipped = folded && std::fabs(at.x - menuHomePosition.x) < 1.0f && std::fabs(at.y - menuHomePosition.y) < 1.0f;
        return;
    }
    m_FoldMoveSkipped = false;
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

void MainWindowView::ApplyFold(bool folded)
{
    menuFolded = folded;
    SetMenuFolded(folded);
    UpdateFoldMarker(folded);
}

void MainWindowView::ToggleMenuFold()
{
    menuFolded = !menuFolded;
    if (!Flag1996Unset())
        FoldRemembered = menuFolded;
    // A walk under way (or just ended, its end not yet seen by the tick) keeps what the player
    // chose now: before flag 1996 the choice is not remembered, and the walk's end would otherwise
    // put the remembered state back over it, or a tick that sees the walk anew fold it away again.
    if (lastActorState || PlayerWalking())
        m_FoldChosenThisWalk = true;
    // The one-shot skip is for a fold the game asks for: the player's own tap always moves the
    // menu, or the menu would stand unfolded while it counts as folded (its entries then ignore
    // their taps) and the tap would show nothing.
    suppressNextTween = false;
    m_SinceFoldTap = 0;
    SetMenuFolded(menuFolded);
    UpdateFoldMarker(menuFolded);
}

bool MainWindowView::PlayerWalking()
{
    const SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    return actor != nullptr && actor->IsMoving();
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
        // The marker comes back with the menu: a walk's fold had hidden it.
        ApplyFold(false);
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
        // The menu is shown as it now counts: one left folded away while it counts as unfolded
        // would ignore the fold button's next tap.
        FoldRemembered = false;
        if (menuFolded)
            ApplyFold(false);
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
    // The player's own choice during this walk, or as it set off, stands for the rest of it.
    if (moving && m_SinceFoldTap <= 2 * kTickSeconds)
        m_FoldChosenThisWalk = true;
    if (menuFolded || m_FoldChosenThisWalk)
        return;
    ApplyFold(true);
}

void MainWindowView::Update()
{
    if (m_SinceFoldTap < 1e9f)
        m_SinceFoldTap += GameClock::DeltaTime();
    if (tickAccumulator < kTickSeconds)
    {
        tickAccumulator += GameClock::DeltaTime();
        return;
    }
    tickAccumulator = 0;
    RefreshBadge();
    Win112Ctrl::Instance()->Tick();
    Mod4Sub110Ctrl::Instance()->UpdateCountdown(timerText.Get());
    Win79Ctrl::Instance()->RefreshMainWindowMarks();
    UpdateCountdown();
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor != nullptr && actor->IsMoving())
    {
        OnActorStateChanged(true);
        lastActorState = true;
        if (Ref<Win41Window> map = GetMapWindow(); mapPanelsEmbedded && Alive(map))
        {
            map->UpdatePlayerMarker();
            map->CenterOnPlayer();
        }
        return;
    }
    // The walk is over (seen now, or while the window was hidden): a choice made during it ends
    // with it.
    const bool chosenThisWalk = std::exchange(m_FoldChosenThisWalk, false);
    if (!lastActorState)
        return;
    lastActorState = false;
    if (!chosenThisWalk)
        ApplyFold(FoldRemembered);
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
    // The features' own marks on the main screen.
    MainPanelCtrl::Instance()->RefreshBadges();
    MainPanelCtrl::Instance()->Refresh();
    Win7Ctrl::Instance()->RecheckTimers();
    SetShown(shopBadge, Win80Ctrl::Instance()->UpdateBadge());
    // The mail the device keeps (loaded at the login) marks Mail when one is unread, also when no
    // message came since.
    Win104Ctrl::Instance()->RefreshBadge();
    RefreshSubPanelBadge();
    Win77Ctrl::Instance()->Refresh();
    Win106Ctrl::Instance()->RefreshView();
    Win13Ctrl::Instance()->QueryTimedSlots();
    lastActorState = false;
    // The tick sees a walk under way anew and folds the menu for it; a walk that ended while the
    // window was hidden took the player's choice made during it along.
    const bool walking = PlayerWalking();
    if (!walking)
        m_FoldChosenThisWalk = false;
    if (RestoreFoldPending)
    {
        RestoreFoldPending = false;
        ReapplyFold();
    }
    else if (Flag1996Unset())
        return;
    else if (!FoldRemembered && !walking)
    {
        // Not while the character walks: the next tick would fold the menu away again at once
        // (and a tap of the fold button meeting that tick would move it nowhere). The walk's end
        // brings the remembered state back. The marker comes back with the menu.
        ApplyFold(false);
    }
    Ref<UIWindow> loading = GetLoadingWindow();
    if (!Alive(loading) || !loading->IsBusy())
        EmbedMapPanels(true);
}

// The loading window keeps its busy flag set while it shows.
Ref<UIWindow> MainWindowView::GetLoadingWindow() { return UIManager::GetWindowAs<UIWindow>(kWindowLoading); }

// A new login starts without the small map: the map window the last account opened gives its
// panels back and counts as not opened.
[[maybe_unused]] static const bool gSmallMapAccountReset = (AccountResets::Register("MainWindowView.smallMap",
                                                                                   [] {
                                                                                       Ref<Win41Window> map = MainWindowView::GetMapWindow();
                                                                                       if (Alive(map) && map->ArePanelsLent())
                                                                                       {
                                                                                           PlayerMapMarker::Instance()->SetScale(1.0f);
                                                                                           map->ReturnPanels();
                                                                                       }
                                                                                       Win41Window::ForgetOpened();
                                                                                   }),
                                                            true);

Ref<Win41Window> MainWindowView::GetMapWindow() { return UIManager::GetWindowAs<Win41Window>(Win41Window::kWindowId); }

void MainWindowView::EmbedMapPanels(bool shown)
{
    // The map window's panels are borrowed only while the map window is loaded.
    Ref<Win41Window> map = GetMapWindow();
    if (!Alive(map) || (shown && !Win41Window::OpenedThisLogin()))
        return;
    map->ClearWorldMap(false);
    if (shown)
    {
        PlayerMapMarker::Instance()->SetScale(kLentMapScale);
        map->LendPanels(mapAnchor, kLentMapScale);
        mapPanelsEmbedded = true;
        return;
    }
    if (Ui::UIManager::HasInstance())
        Ui::UIManager::Instance()->DisablePixelPerfect();
    PlayerMapMarker::Instance()->SetScale(1.0f);
    map->ReturnPanels();
    mapPanelsEmbedded = false;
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
    SetText(resourceText1, GameUtil::FormatTenThousands(player->GetCurrency3(), true));
    SetText(resourceText2, GameUtil::FormatTenThousands(player->GetCurrency1(), true));
    SetText(resourceText3, GameUtil::FormatTenThousands(player->GetCurrency2(), true));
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
    const UnlockRow next = Win10Ctrl::FindNextFeature();
    if (next.id != 0)
    {
        SetShown(unlockRoot, true);
        if (Alive(unlockIcon))
            unlockIcon->set_sprite(GameSprite(String::Format(String::New(kUnlockIconFormat), int32_t(next.value2))));
        SetText(unlockText, FormatText(21485, int32_t(next.level), GameText::GetText(int32_t(next.nameTextId))));
        return;
    }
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

void MainWindowView::RefreshBadge() { SetShown(newsBadge, ThreeListCtrl::Instance()->HasAnyBadge()); }

void MainWindowView::RefreshSpecialMapHint()
{
    if (HomeSceneManager::Instance()->IsMapKind2Or7())
        Mod15Sub1Ctrl::Instance()->RefreshMainMenu();
}

// ---- Event panel ----

void MainWindowView::RefreshEventPanel(bool shown)
{
    SetShown(eventRoot, shown);
    if (!shown)
        return;
    const auto layout = [this](float toggleX, int32_t title) {
        LayoutEventPanel();
        SetShown(eventPanel, true);
        if (Alive(detailsToggle))
            MiscUtil::SetLocalX(detailsToggle->get_transform(), toggleX);
        SetText(eventTitle, GameText::GetText(title));
    };
    if (SceneMode == 2)
    {
        if (!Mod15Sub1Ctrl::IsSpecialScene())
        {
            SetShown(eventRoot, false);
            return;
        }
        HomeSceneManager* home = HomeSceneManager::Instance();
        if (home->GetSceneId() == kSpecialEventScene)
        {
            layout(34, 210494);
            Mod15Sub1Ctrl* special = Mod15Sub1Ctrl::Instance();
            SetText(eventValue1, special->GetSpecialValueText(1));
            SetText(eventValue2, special->GetSpecialValueText(2));
            SetText(eventValue3, special->GetSpecialValueText(3));
            RefreshEventColours();
        }
        else if (home->mapKind == kSpecialSceneKind)
        {
            layout(34, 100521);
            SetText(eventValue1, Win118Ctrl::Instance()->GetInfoLine1());
            SetText(eventValue2, Win118Ctrl::Instance()->GetInfoLine2());
            SetText(eventValue3, String::Empty());
            RefreshEventColours();
        }
        else
            SetShown(eventPanel, false);
        return;
    }
    layout(84, 20635);
    SetText(eventValue1, GameText::GetText(20616));
    const ActivityRow row = ConfigTables::GetActivityRow(int32_t(Mod19Sub1Ctrl::Instance()->GetActivityId()));
    SetText(eventValue2, GameText::GetText(int32_t(row.lockHintTextId)));
    SetText(eventValue3, GameText::GetText(int32_t(row.textId64)));
    RefreshEventColours();
}

void MainWindowView::LayoutEventPanel()
{
    if (!Alive(eventBackground))
        return;
    const bool details = Alive(detailsToggle) && detailsToggle->get_activeSelf();
    eventBackground->set_sizeDelta(Vector2{SceneMode == 1 ? 164.0f : 210.0f, details ? 158.0f : 55.0f});
}

void MainWindowView::ToggleEventDetails()
{
    if (Alive(detailsToggle))
        detailsToggle->SetActive(!detailsToggle->get_activeSelf());
    LayoutEventPanel();
}

void MainWindowView::RefreshEventColours()
{
    const Ref<ZorvoEngine::UI::Text> values[3] = {eventValue1, eventValue2, eventValue3};
    const std::array<uint8_t, 3>& flags = Mod19Sub1Ctrl::Instance()->GetGoalFlags();
    for (int32_t k = 0; k < 3; ++k)
        if (Alive(values[k]))
            values[k]->set_color(SceneMode == 2 || flags[size_t(k)] != 0 ? Palette(245, 245, 245) : Palette(153, 153, 153));
}

void MainWindowView::RefreshEventCounter()
{
    SetText(activityCounterText, Decimal(Mod19Sub1Ctrl::Instance()->GetCounterSum()));
    Win139Ctrl::Instance()->ShowImage(String::New(kCounterImageSprite), 0, 0, 0, 0, 1.0f);
}

void MainWindowView::UpdateCountdown()
{
    System::TimeSpan remaining{};
    if (SceneMode == 1)
    {
        Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
        if (activity->IsExpired())
            return;
        remaining = activity->GetRemainingTime();
    }
    else if (SceneMode == 2)
    {
        if (!Mod15Sub1Ctrl::IsSpecialScene())
            return;
        remaining = System::TimeSpan{Mod15Sub1Ctrl::Instance()->GetSpecialTimeLeft() * System::TimeSpan::TicksPerSecond};
    }
    else
        return;
    remainingTicks = remaining.get_Ticks();
    SetText(countdownText, String::Format(String::New(kCountdownFormat), int32_t(remaining.get_TotalSeconds() / 60),
                                          remaining.get_Seconds()));
    const double seconds = remaining.get_TotalSeconds();
    if (SceneMode == 1 && seconds < 60 && !warningPulseRunning)
        StartWarningPulse();
    if (SceneMode == 2)
    {
        if (seconds > 1 && seconds < 60 && !warningPulseRunning)
            StartWarningPulse();
        if (seconds <= 1)
            return;
    }
    if (seconds < 60 && expiryNoticePending)
    {
        GameUtil::ShowMessage(GameText::GetText(210554), 7);
        expiryNoticePending = false;
    }
}

void MainWindowView::StartWarningPulse()
{
    warningPulseRunning = true;
    if (!Alive(countdownText))
        return;
    System::WeakRef<MainWindowView> weak = Ref<MainWindowView>(this);
    Ref<Tweening::Tweener> toRed = TweenGraphicColorTo(Ref<ZorvoEngine::UI::Graphic>(countdownText.Get()), Palette(255, 0, 0), 1.0f);
    toRed->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<MainWindowView> self = weak.Lock(); Alive(self))
            self->EndWarningPulse();
    }));
}

void MainWindowView::EndWarningPulse()
{
    if (Alive(countdownText))
        TweenGraphicColorTo(Ref<ZorvoEngine::UI::Graphic>(countdownText.Get()), Palette(245, 245, 245), 1.0f);
    warningPulseRunning = false;
}

// ---- Entry buttons and the activity strip ----

void MainWindowView::LayoutEntryButtons()
{
    const int32_t buttons = entryButtons.Get() ? entryButtons->GetLength() : 0;
    if (!entryLabels.Get() || entryLabels->GetLength() == 0)
        entryLabels = System::Array<Ref<ZorvoEngine::UI::Text>>::New(buttons);
    const float spacing = entrySpacing;
    const int32_t columns = entryColumns > 0 ? entryColumns : 1;
    for (int32_t g = 0; g < int32_t(std::size(kEntryGroups)); ++g)
    {
        const Ref<System::List<UnlockRow>> rows = EntryGroupRows(kEntryGroups[g]);
        // A group the tables do not list keeps its buttons, background and menu as the prefab has them.
        if (!rows.Get())
            continue;
        const Ref<ZorvoEngine::Transform> parent =
            groupParents.Get() && g < groupParents->GetLength() ? (*groupParents)[g] : Ref<ZorvoEngine::Transform>();
        const Vector3 base = groupBasePositions.Get() && g < groupBasePositions->GetLength() ? (*groupBasePositions)[g] : Vector3{};
        int32_t c = 0;
        for (int32_t k = 0; k < rows->Count(); ++k)
        {
            const UnlockRow& row = rows->get_Item(k);
            const int32_t index = int32_t(row.id) - 1;
            if (index < 0 || index >= buttons || !Alive((*entryButtons)[index]))
                continue;
            const Ref<ZorvoEngine::GameObject>& button = (*entryButtons)[index];
            const bool visible = GameUtil::IsUnlockRowMet(row, SceneMode);
            button->SetActive(visible);
            if (Alive(parent))
                button->get_transform()->SetParent(parent, true);
            Vector3 place{};
            bool placed = true;
            switch (g)
            {
            case 1: place = group1Slots.Get() && c < group1Slots->GetLength() ? (*group1Slots)[c] : Vector3{}; break;
            case 2: place = Vector3{base.x - spacing * float(c / columns), base.y - spacing * float(c % columns), base.z}; break;
            case 3: place = Vector3{base.x + spacing * float(c), base.y, base.z}; break;
            default: placed = false; break;
            }
            // A layout without the group's parent keeps the places its prefab gave.
            if (placed && g != 0 && Alive(parent))
                button->get_transform()->set_localPosition(place);
            if (!visible)
                continue;
            if (!Alive((*entryLabels)[index]))
                if (Ref<ZorvoEngine::GameObject> child = MiscUtil::FindChildByName(button, String::New(kEntryLabelChild)); Alive(child))
                {
                    (*entryLabels)[index] = child->GetComponent<ZorvoEngine::UI::Text>();
                    SetText((*entryLabels)[index], GameText::GetText(int32_t(row.nameTextId)));
                }
            ++c;
        }
        if (g == 2 && Alive(group2Background))
        {
            group2Background->set_anchoredPosition(Vector2{168, -2});
            group2Background->set_sizeDelta(Vector2{float(66 * (c / columns) + 156), 280});
        }
        if (g == 3)
        {
            menuHomePosition = Vector2{std::max(FoldedPosition.x - spacing * float(c), 0.0f), 0};
            if (!menuFolded && Alive(menuPanel))
                menuPanel->set_anchoredPosition(menuHomePosition);
        }
    }
    RefreshPlayerInfo(true);
    Win77Ctrl::Instance()->Refresh();
    Win90Ctrl::Instance()->RefreshAll();
    const auto label = [this](int32_t entryId) {
        return entryLabels.Get() && entryId - 1 < entryLabels->GetLength() ? (*entryLabels)[entryId - 1] : Ref<ZorvoEngine::UI::Text>();
    };
    if (Ref<ZorvoEngine::UI::Text> module7 = label(16); Alive(module7))
    {
        const int32_t members = Mod7Ctrl::Instance()->CountMembers();
        SetText(module7, members > 0 ? FormatText(21518, members) : GameText::GetText(21074));
    }
    if (Ref<ZorvoEngine::UI::Text> window77 = label(9); Alive(window77))
        SetText(window77, Win77Ctrl::Instance()->GetLabelText());
}

Ref<ZorvoEngine::Transform> MainWindowView::GetEntryButtonTransform(int32_t entryId) const
{
    const int32_t index = entryId - 1;
    if (!entryButtons.Get() || index < 0 || index >= entryButtons->GetLength() || !Alive((*entryButtons)[index]))
        return nullptr;
    return (*entryButtons)[index]->get_transform();
}

void MainWindowView::BuildActivityStrip() { SetShown(stripRoot, false); }

void MainWindowView::RefreshActivityStrip()
{
    const auto& slots = Win7Ctrl::Instance()->slots;
    const int64_t now = ConfigTables::GetServerTime().get_Ticks();
    for (int32_t i = 0; i < int32_t(slots.size()) && i < kStripIconCount; ++i)
    {
        const Ref<ZorvoEngine::UI::Image> icon = stripIcons.Get() && i < stripIcons->GetLength() ? (*stripIcons)[i] : nullptr;
        const Win7Slot& slot = slots[size_t(i)];
        const bool active = slot.Row.id != 0 && now < GameUtil::OleDaysToDateTime(slot.Expiry).get_Ticks();
        if (!active)
        {
            if (Alive(icon))
                icon->get_gameObject()->SetActive(false);
            continue;
        }
        SetShown(stripRoot, true);
        if (!Alive(icon))
            continue;
        icon->get_gameObject()->SetActive(true);
        icon->set_overrideSprite(SpriteOf(GameUtil::GetActivityIcon(slot.Row.id)));
    }
}

// ---- Entry actions ----

bool MainWindowView::FoldedMenuIgnoresTap() const
{
    if (!menuFolded)
        return false;
    // A menu that still stands at home (a fold the game asked for while its move was to be
    // skipped) shows its entries, and they take their taps.
    if (m_FoldMoveSkipped)
        return false;
    ZorvoEngine::UI::Button* const pressed = ZorvoEngine::UI::Button::Pressing();
    if (pressed == nullptr || !Alive(menuPanel) || !Alive(Ref<ZorvoEngine::UI::Button>(pressed)))
        return true;
    return pressed->get_transform()->IsChildOf(menuPanel);
}

void MainWindowView::OnWindow16Entry()
{
    if (FoldedMenuIgnoresTap())
        return;
    RoleListFilter::Instance()->SetSelectedRole(0);
    UIManager::Navigate(16, {1});
}
void MainWindowView::OnWindow16EntryB() { OnWindow16Entry(); }
void MainWindowView::OnWindow21Entry() { UIManager::Navigate(21, {1}); }
void MainWindowView::OnWindow14Entry() { UIManager::Navigate(14); }
void MainWindowView::OnWindow13Entry()
{
    if (!FoldedMenuIgnoresTap())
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
    if (!FoldedMenuIgnoresTap())
        UIManager::Navigate(73);
}
void MainWindowView::OnWindow73EntryB() { UIManager::Navigate(73); }
void MainWindowView::OnWindow19Entry() { UIManager::Navigate(19); }
void MainWindowView::OnWindow7Entry() { UIManager::Open(7, {}); }
void MainWindowView::OnLockedEntry() { GameUtil::ShowMessage(GameText::GetText(kLockedText), 7); }

void MainWindowView::OnModule7Entry()
{
    if (Mod7Ctrl::Instance()->IsActive())
    {
        UIManager::Navigate(35);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(1);
    NetManager::SendRequest(7, 6, true);
}
void MainWindowView::OnModule10Entry() { Mod10Ctrl::Instance()->Enter(1); }
void MainWindowView::OnWindow71Entry()
{
    if (!FoldedMenuIgnoresTap())
        Win71Ctrl::Instance()->OpenPage(0);
}
void MainWindowView::OnWindow71EntryB() { OnWindow71Entry(); }
void MainWindowView::OnWindow42Entry()
{
    if (FoldedMenuIgnoresTap())
        return;
    if (Win36Ctrl::CheckRowRequirement(kFirstStage))
    {
        UIManager::Navigate(42);
        return;
    }
    GameUtil::ShowMessage(FormatText(20543, GameText::GetText(int32_t(ConfigTables::GetStageRow(kFirstStage).nameTextId))), 7);
}
void MainWindowView::OnMapEntry()
{
    const uint32_t flags = HomeSceneManager::Instance()->mapFlags;
    if (GameUtil::HasMapFlag(flags, 6) || GameUtil::HasMapFlag(flags, 7))
        Win12Ctrl::Instance()->RequestSlots(&MainWindowView::OpenAreaMapTab);
    else
        GameUtil::ShowMessage(GameText::GetText(21727), 7);
}
void MainWindowView::OnWorldMapEntry()
{
    if (GameUtil::HasMapFlag(HomeSceneManager::Instance()->mapFlags, 7))
        Win12Ctrl::Instance()->RequestSlots(&MainWindowView::OpenWorldMapTab);
    else
        GameUtil::ShowMessage(GameText::GetText(21727), 7);
}
void MainWindowView::OnWindow114Entry()
{
    ThreeListCtrl::Instance()->SetCurrentList(1);
    UIManager::Navigate(114);
}
void MainWindowView::OnWindow78Entry()
{
    if (!FoldedMenuIgnoresTap())
        Win77Ctrl::Instance()->OpenWin78(0);
}
void MainWindowView::OnWindow77Entry()
{
    if (!FoldedMenuIgnoresTap())
        Win77Ctrl::Instance()->Open(0);
}
void MainWindowView::OnWindow80EntryA() { UIManager::Navigate(80, {1, 1, 0}); }
void MainWindowView::OnWindow80EntryB() { UIManager::Navigate(80, {4, 11, 0}); }
void MainWindowView::OnWindow85Entry() { Win85Ctrl::Instance()->RefreshCounts(); }
void MainWindowView::OnWindow74Entry()
{
    if (!GameUtil::IsFeatureClosedById(17, true))
        Win74Ctrl::Instance()->Open(0);
}
void MainWindowView::OnEnergyEntry() { Mod4Sub110Ctrl::Instance()->Refill(); }
void MainWindowView::OnWindow79Entry() { Win79Ctrl::Instance()->Start(50); }
void MainWindowView::OnLeaveEntry()
{
    if (SceneMode == 2)
        Mod15Sub1Ctrl::Instance()->ConfirmLeaveSpecialMap();
    else
        Mod19Sub1Ctrl::Instance()->ConfirmLeave();
}
void MainWindowView::OnWindow92Entry() { Win92Ctrl::Instance()->ShowForId(0); }
void MainWindowView::OnWindow90EntryA() { Win90Ctrl::Instance()->Open(22); }
void MainWindowView::OnWindow90EntryB() { Win90Ctrl::Instance()->Open(65); }
void MainWindowView::OnWindow91Entry() { Win91Ctrl::Instance()->OpenWindow(); }
void MainWindowView::OnWindow18Entry()
{
    if (!FoldedMenuIgnoresTap())
        Win18Ctrl::Instance()->OpenPage(0);
}
void MainWindowView::OnWindow106Entry() { Win106Ctrl::OpenWindow(0, {}); }
void MainWindowView::OnModule2Sub18Entry()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 18, true);
}

void MainWindowView::OpenAreaMapTab() { Win41Ctrl::Instance()->Open(2); }
void MainWindowView::OpenWorldMapTab() { Win41Ctrl::Instance()->Open(1); }
void MainWindowView::RequestDefaultStageBattle() { BattleLink::RequestStageBattle(kFirstStage); }

Ref<String> MainWindowView::FixedKey()
{
    static const Ref<String> key = String::New(u"MainWindow");
    return key;
}
} // namespace Game
