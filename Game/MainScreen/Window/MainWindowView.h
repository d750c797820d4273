#pragma once
// Window 2, the main screen shown over the home scene whenever no feature window covers it: the
// player panel (name, level, power, amounts, tier, counters, map, role icon, experience bar,
// unlock preview), the entry buttons that lead to the features, a side menu that folds away while
// the player walks, a sub-panel behind an arrow button, the mode objects of the scene modes and
// the event panel. The navigation history returns to it.
//
// The class-wide state (scene mode, remembered fold) is read by other features. The replies reach
// the window through the main-window hooks (Game/MainScreen/MainWindow.h), which the view installs
// while it exists; its prefab binds its buttons to the public entry operations.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/Foundation/Observable.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace Game
{
enum class MainBadge : int32_t;
class Win41Window;

#define GAME_MAIN_WINDOW_VIEW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText1, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText2, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText3, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, counterText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, timerText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, statusObject, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, mapText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, roleIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, expFill, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, unlockRoot, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, unlockIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, unlockText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, formationBadge, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, newsBadge, Public)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, menuPanel, Public)                                \
    F(System::Ref<ZorvoEngine::Transform>, foldArrow, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, foldMarker, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, hintObjects, Public)     \
    F(System::Ref<ZorvoEngine::GameObject>, subPanel, Public)                                    \
    F(System::Ref<ZorvoEngine::Transform>, subPanelArrow, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, normalModeObject, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, specialModeObject1, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, specialModeObject2, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Text>, specialModeLabel, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Image>, modeBadge, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, activityCounterText, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, stripRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, eventRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::Transform>, mapAnchor, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, shopBadge, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, entryButtons, Public)    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::Transform>>>, groupParents, Public)     \
    F(System::Ref<System::Array<ZorvoEngine::Vector3>>, groupBasePositions, Public)              \
    F(System::Ref<System::Array<ZorvoEngine::Vector3>>, group1Slots, Public)                     \
    F(System::Ref<ZorvoEngine::RectTransform>, group2Background, Public)                         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, stripIcons, Public)       \
    F(System::Ref<ZorvoEngine::GameObject>, eventPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::RectTransform>, eventBackground, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, detailsToggle, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, eventTitle, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, eventValue1, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, eventValue2, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, eventValue3, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, timedBadge, Public)                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, mainBadges, Public)      \
    F(System::Ref<ZorvoEngine::GameObject>, stepEntry, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, stepEntryExtra, Public)                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, entryLabels, Private)      \
    F(System::Ref<ZorvoEngine::Object>, roleIconSprite, Private)                                 \
    F(ZorvoEngine::Vector2, menuHomePosition, Private)                                           \
    F(float, entrySpacing, Private)                                                              \
    F(int32_t, entryColumns, Private)                                                            \
    F(System::Boolean, suppressNextTween, Private)                                               \
    F(System::Boolean, menuFolded, Private)                                                      \
    F(System::Boolean, subPanelOpen, Private)                                                    \
    F(System::Boolean, mapPanelsEmbedded, Private)                                               \
    F(System::Boolean, lastActorState, Private)                                                  \
    F(System::Boolean, warningPulseRunning, Private)                                             \
    F(System::Boolean, expiryNoticePending, Private)                                             \
    F(float, tickAccumulator, Private)                                                           \
    F(int64_t, remainingTicks, Private)

class MainWindowView final : public UIWindow, public IEventListener<StateCode>, public IEventListener<MoveCode>
{
    ZORVO_CLASS(MainWindowView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MAIN_WINDOW_VIEW_FIELDS)

public:
    // Class-wide state, shared by every instance and read by other features.
    // 0 the normal home scene, 1 a scene activity runs, 2 the map is of kind 2 or 7.
    static inline int32_t SceneMode = 0;
    // Set by the dialogue window when it shows: the next show re-applies the remembered fold.
    static inline bool RestoreFoldPending = false;
    // The player's last chosen fold state of the side menu.
    static inline bool FoldRemembered = false;
    static constexpr ZorvoEngine::Vector2 FoldedPosition{530.0f, 0.0f};
    static constexpr float kFoldSeconds = 0.3f;
    static constexpr float kTickSeconds = 0.5f;
    static constexpr int32_t kPendingCapacity = 5;
    // Texts of the player panel and the refusals.
    static constexpr int32_t kCounterText = 20146;
    static constexpr int32_t kStatusActiveText = 21371;
    static constexpr int32_t kStatusIdleText = 21073;
    static constexpr int32_t kSpecialModeText = 20699;
    static constexpr int32_t kLockedText = 20541;
    // The campaign's first stage: the chapter map opens once it is cleared.
    static constexpr uint32_t kFirstStage = 101011;
    // The map flag that colours the map text red.
    static constexpr int32_t kDangerMapFlag = 10;
    // The mode badge's sprite.
    static constexpr const char16_t* kModeBadgeSprite = u"main_mode_badge";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnBindElements() override;
    void OnShow(bool show) override;
    void OnDestroy() override;
    void Update();
    // The class-wide state back to its start (a new session, tests).
    static void ResetClassState();

    // Scene mode.
    void RefreshSceneMode();
    static void DetectSceneMode();
    void ApplySceneMode();
    void RefreshSideInfo(bool badge);
    void ShowModeBadge(bool on);
    // A badge object of the window; the aggregate one follows the sub-panel's entries.
    void ShowBadge(MainBadge badge, bool on);
    void RefreshSubPanelBadge();
    // The step feature's entry shown or hidden, and its second object shown (a window without
    // them changes nothing).
    void UpdateStepEntry(bool entryShown);

    // Side menu and sub-panel.
    void SetSubPanel(bool open);
    void ShowSubPanel(bool open);
    void ToggleSubPanel();
    void OpenSubPanel();
    void SetMenuFolded(bool folded);
    void OnFoldTweenDone();
    void OnUnfoldTweenDone();
    void UpdateFoldMarker(bool folded);
    // The menu's folded flag, then its fold tween and fold marker, to the given state.
    void ApplyFold(bool folded);
    void ToggleMenuFold();
    void UnfoldMenu();
    void ReapplyFold();
    void ResetFoldArrow();
    void SkipNextFoldTween();
    void OnActorStateChanged(bool moving);
    void OnEventCode(int32_t code);
    void OnEvent(const StateCode& code) override { OnEventCode(static_cast<int32_t>(code)); }
    void OnEvent(const MoveCode& code) override { OnEventCode(static_cast<int32_t>(code)); }

    // Actions that must run once the window is shown again (drained at every show, emptied at
    // every hide).
    void EnqueuePendingAction(std::function<void()> action);
    void RunPendingActions();
    size_t PendingActionCount() const { return m_Pending.size(); }

    // The map panels borrowed from the map window while the window is shown.
    // The map window's field content and room-grid viewport under the map anchor at scale 0.6 (their
    // area map rebuilt), or back in the map window at scale 1.
    void EmbedMapPanels(bool shown);
    static constexpr float kLentMapScale = 0.6f;
    // Window 41 when it is loaded as the map window, else null.
    static System::Ref<Win41Window> GetMapWindow();
    bool AreMapPanelsEmbedded() const { return mapPanelsEmbedded; }
    // Window 4 when it is loaded as the loading window, else null.
    static System::Ref<UIWindow> GetLoadingWindow();

    // Player panel.
    void RefreshPlayerInfo(bool recompute);
    void RefreshUnlockPreview();
    void RefreshRoleIcon();
    void RefreshBadge();
    void RefreshSpecialMapHint();

    // Event panel.
    void RefreshEventPanel(bool shown);

    // ---- Entry buttons and the activity strip ----
    // The entry-group enumeration's values in declaration order: the keys of the groups' unlock
    // rows; a value's position picks its parent and placement.
    static constexpr uint8_t kEntryGroups[4] = {1, 2, 3, 4};
    static constexpr const char* kEntryLabelChild = "Label";
    static constexpr int32_t kStripIconCount = 20;
    static constexpr const char16_t* kUnlockIconFormat = u"unlock_icon_{0}";
    void LayoutEntryButtons();
    System::Ref<ZorvoEngine::Transform> GetEntryButtonTransform(int32_t entryId) const;
    void BuildActivityStrip();
    void RefreshActivityStrip();
    const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>& GetEntryLabels() const { return entryLabels; }

    // ---- Event panel ----
    static constexpr const char16_t* kCountdownFormat = u"{0:D2}:{1:D2}";
    // The special event's scene, and the scene kind whose panel shows window 118's values.
    static constexpr uint16_t kSpecialEventScene = 1999;
    static constexpr uint8_t kSpecialSceneKind = 23;
    static constexpr const char16_t* kCounterImageSprite = u"activity_counter_image";
    void LayoutEventPanel();
    void RefreshEventColours();
    void RefreshEventCounter();
    void UpdateCountdown();
    void ToggleEventDetails();
    void StartWarningPulse();
    void EndWarningPulse();
    bool IsWarningPulseRunning() const { return warningPulseRunning; }
    bool IsExpiryNoticePending() const { return expiryNoticePending; }

    // Entry actions, bound in the prefab. The menu ones do nothing while the side menu is folded.
    void OnWindow16Entry();
    void OnWindow16EntryB();
    void OnWindow21Entry();
    void OnWindow14Entry();
    void OnWindow13Entry();
    void OnWindow36Entry();
    void OnWindow53Entry();
    void OnWindow83Entry();
    void OnWindow109Entry();
    void OnWindow87Entry();
    void OnWindow112Entry();
    void OnWindow44Entry();
    void OnWindow127Entry();
    void OnWindow104Entry();
    void OnWindow105Entry();
    void OnWindow113Entry();
    void OnWindow73Entry();
    void OnWindow73EntryB();
    void OnWindow19Entry();
    void OnWindow7Entry();
    void OnLockedEntry();
    void OnModule7Entry();
    void OnModule10Entry();
    void OnWindow71Entry();
    void OnWindow71EntryB();
    void OnWindow42Entry();
    void OnMapEntry();
    void OnWorldMapEntry();
    void OnWindow114Entry();
    void OnWindow78Entry();
    void OnWindow77Entry();
    void OnWindow80EntryA();
    void OnWindow80EntryB();
    void OnWindow85Entry();
    void OnWindow74Entry();
    void OnEnergyEntry();
    void OnWindow79Entry();
    void OnLeaveEntry();
    void OnWindow92Entry();
    void OnWindow90EntryA();
    void OnWindow90EntryB();
    void OnWindow91Entry();
    void OnWindow18Entry();
    void OnWindow106Entry();
    void OnModule2Sub18Entry();
    static void OpenAreaMapTab();
    static void OpenWorldMapTab();
    static void RequestDefaultStageBattle();
    static System::Ref<System::String> FixedKey();

    bool IsMenuFolded() const { return menuFolded; }
    // A side-menu entry's tap is ignored while the menu is folded away; the same operation bound
    // to a button outside the side menu (which the fold does not move) still answers.
    bool FoldedMenuIgnoresTap() const;
    bool IsSubPanelOpen() const { return subPanelOpen; }
    bool IsNextTweenSuppressed() const { return suppressNextTween; }
    ZorvoEngine::Vector2 GetMenuHomePosition() const { return menuHomePosition; }

private:
    void ListenToHub(bool listen);
    void InstallHooks(bool install);
    // Whether the player's character walks now, as its actor says (the tick looks only twice a
    // second).
    static bool PlayerWalking();
    std::vector<std::function<void()>> m_Pending; // oldest first
    bool m_Listening = false;
    // The player set the side menu's fold with the fold button while the character walked: the
    // rest of that walk neither folds the menu away nor, at its end, puts back the remembered
    // state over the player's choice.
    bool m_FoldChosenThisWalk = false;
    // The menu counts as folded while its move away was skipped (the one-shot): it stands at home.
    bool m_FoldMoveSkipped = false;
    // Seconds since the player's last tap on the fold button: a walk that the tick first sees
    // within two ticks of it began with the player's choice made (the tap came as the walk set off).
    float m_SinceFoldTap = 1e9f;
};
} // namespace Game
