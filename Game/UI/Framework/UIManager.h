#pragma once
// The registry and router of the game's windows. Features open, close and navigate windows by id;
// a window not loaded yet is loaded from its prefab first (while the waiting window shows), set up
// and registered. Windows opened through the history (OpenWithHistory, ReplaceTop, Navigate) can
// be gone back through (GoBack, BackTo); a window not loaded yet is loaded before the history moves,
// so one that cannot be loaded leaves the current window open and the history as it was. Every open, and every close that asks for it, is sent on
// the event hub's window-event channel; the manager listens to navigation requests there.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Sprite;
class Camera;
class Canvas;
namespace UI
{
class EventSystem;
class GraphicRaycaster;
class CanvasScaler;
} // namespace UI
} // namespace ZorvoEngine

namespace Game
{
class ISpriteSource;
class IGameUi;

// The UI layers: 0-9 are layer roots under the root canvas (higher is in front), the last is the
// overlay canvas (10).
enum class UILayer : int32_t
{
    Bottom = 0,
    Base,
    Default,
    Panel,
    Popup,
    Floating,
    Notice,
    Guide,
    Top,
    System,
    Overlay,
};
constexpr int32_t kUILayerCount = 11;
constexpr int32_t kOverlayLayer = 10;

// The availability test of the feature window's navigation requests (kind 4), installed by the
// main screen's feature controller; while none is installed every feature counts as unavailable.
struct FeatureAvailability
{
    static inline Hook<bool(int32_t feature)> Test{"FeatureAvailability", "Test"};
};

// The shared windows as the manager's game UI reaches them: messages go to the notice window,
// dialogs to the message box. Their module installs itself (InstallSharedWindows); until then the
// requests are written to the log.
class SharedWindowCalls : public MessageBoxCalls
{
public:
    virtual void ShowMessage(const System::Ref<System::String>& text, int32_t type) = 0;
    virtual void ShowMessageWithId(const System::Ref<System::String>& text, int32_t type, int32_t id) = 0;
};

struct HistoryEntry
{
    int32_t windowId = 0;
    WindowArgs args;
    // Put there by ReplaceTop: an outcome that took another window's place (a battle's result), not
    // a place to come back to once left.
    bool replaced = false;
};

// Where a window was opened from: the window in front when it opened (the one a tap on it opened it
// from), with what that window was opened with, so that the window's way back brings it back.
struct CameFrom
{
    int32_t windowId = 0;
    int32_t fromId = 0;
    WindowArgs fromArgs;
};

// The manager itself. Code below the UI reaches it through the game UI interface (Game::UIManager
// and GameUtil in GameUi.h), which the manager implements; the UI's own code uses Ui::UIManager.
namespace Ui
{
class UIManager final : public MonoSingleton<UIManager>, public IEventListener<NavigationRequest>
{
    ZORVO_CLASS(UIManager, MonoSingleton<UIManager>)

public:
    // Window ids the manager itself uses.
    static constexpr int32_t kMainWindow = 2;
    static constexpr int32_t kHudWindows[3] = {8, 49, 51};
    static constexpr int32_t kChatWindow = 103;
    static constexpr int32_t kFeatureWindow = 45;
    static constexpr int32_t kLoginWindow = 101;
    // The notice a window that cannot be loaded gives the player.
    static constexpr int32_t kCouldNotOpenText = 990001;
    // The layer of a window the layer table does not list.
    static constexpr int32_t kDefaultLayer = 2;
    // The x of the canvas scaler's reference resolution (960 x 540).
    static constexpr float kReferenceWidth = 960.0f;
    static constexpr float kReferenceHeight = 540.0f;

    // Engine messages: Awake, then Start, which sets the manager up (once).
    void Awake();
    void Start();
    void Setup();
    void OnDestroy();
    // Every frame, after the windows' own updates: the drawing order of the windows, their taps and
    // the UI camera (UIDrawOrder.h). A window left in the frame is no longer the one a window opened
    // next comes from.
    void LateUpdate();
    // Every shown window whose state changed since it last drew draws it again (UIWindow::Redraw),
    // once: the windows follow the state (docs/window-state.md).
    void RedrawStaleWindows();
    // The shown windows placed by the drawing rule (UIDrawOrder.h): each on its layer, in the order it
    // is drawn, the windows behind the front one taking no taps. Open runs it as it shows a window.
    void ArrangeWindows();
    // The scene's parts parked in the layers hidden while a window that hides the scene stands over
    // them (UIDrawOrder.h, HidesScene); LateUpdate runs it.
    void KeepScenePartsBehind();
    // The shown windows in drawing order, back first, as the rule places them.
    std::vector<DrawOrder::Placed> DrawingOrder();
    // The shown windows on the layer roots as the arrangement takes them (before it orders them).
    std::vector<DrawOrder::ShownWindow> ShownWindows();
    // The shown controls of the windows that take taps now (the front window, the HUD beside it), or
    // will once the waiting window goes, the guide's and window `except`'s left out: what a notice
    // must not stand over.
    std::vector<DrawOrder::ShownControl> ControlsTakingTaps(int32_t except);
    // The layer a window is drawn on now: the index of the layer root it hangs under, the overlay
    // layer for the overlay canvas, -1 elsewhere.
    int32_t DrawnLayerOf(const System::Ref<UIWindow>& window);
    // Whether the loading window covers the screen: the notices wait until it has gone.
    bool LoadingCovers();
    // When the window was last opened (a higher number is later; 0: never through the manager).
    uint64_t OpenedAt(int32_t id) const { return id >= 0 && size_t(id) < m_OpenedAt.size() ? m_OpenedAt[size_t(id)] : 0; }
    // Set-up steps: the event system and its input modules (drag threshold: screen width / 100);
    // the UI camera and the canvases; then the layer roots under the root canvas.
    void CreateEventSystem();
    void CreateCameraAndCanvases();
    void CreateLayerRoots();
    // The last step: the last event cleared, the hub's navigation requests listened to, the
    // start-up hooks and the reference width installed.
    void Connect();
    // The sprite table and the game UI as the game's lower layers ask for them.
    static ISpriteSource* SpriteSource();
    static IGameUi* GameUi();
    static void SetSharedWindows(SharedWindowCalls* calls);
    static SharedWindowCalls* GetSharedWindows();
    System::Ref<ZorvoEngine::Camera> GetUICamera() const;
    System::Ref<ZorvoEngine::Canvas> GetRootCanvas() const;
    System::Ref<ZorvoEngine::UI::CanvasScaler> GetCanvasScaler() const;
    System::Ref<ZorvoEngine::UI::EventSystem> GetEventSystem() const;
    ~UIManager() override;
    ZorvoEngine::Vector2 GetRootCanvasSize();
    // Sprites of the loaded UI atlases (the null-reference error before the loader exists).
    System::Ref<ZorvoEngine::Sprite> GetSprite(const System::Ref<System::String>& name);
    // The sprite of an icon kind and number (GameUtil::GetIconName); null, logged, when the atlases
    // hold no sprite of that name.
    System::Ref<ZorvoEngine::Sprite> GetIconSprite(int32_t kind, int32_t number);
    System::Ref<System::Array<System::Ref<System::String>>> GetSpriteNamesWithPrefix(const System::Ref<System::String>& prefix);
    System::Ref<System::Object> GetSpriteLoader() const;
    void DisablePixelPerfect();

    // Registry and queries.
    System::Ref<UIWindow> GetWindow(int32_t id);
    template<class T>
    bool TryGetWindow(int32_t id, System::Ref<T>& window)
    {
        window = nullptr;
        System::Ref<UIWindow> found = GetWindow(id);
        if (!found.Get())
            return false;
        window = System::As<T>(found);
        return static_cast<bool>(window);
    }
    bool IsWindowShown(int32_t id);
    // Loaders register a set-up window under its id (ArgumentException when the id is taken).
    void RegisterWindow(const System::Ref<UIWindow>& window);
    int32_t RegisteredCount() const;

    // Opening and closing.
    void Open(int32_t id, const WindowArgs& args);
    void Close(int32_t id, bool notify);
    void OpenHudWindows(bool withChat);
    void CloseHudWindows(bool withChat);
    void CloseAll();

    // Navigation with history.
    void Navigate(int32_t id, const WindowArgs& args);
    void OpenWithHistory(int32_t id, const WindowArgs& args);
    void ReplaceTop(int32_t id, const WindowArgs& args);
    void GoBack();
    void Back() { GoBack(); }
    void BackTo(int32_t id);
    void BackToMain() { BackTo(kMainWindow); }
    // A window's own way back (its Back, Close or X): back through the history when the navigation
    // brought it, else closed alone; then the window it was opened from comes back in front when it
    // put itself away as it opened this one (the main window only when the person came from there).
    void Leave(int32_t id);
    // The window id was opened from (0: none known).
    static int32_t CameFromId(int32_t id);
    // Whether the window last came by ReplaceTop: an outcome that took another window's place (a
    // battle's result), which no window opened from it comes back to.
    static bool IsOutcome(int32_t id)
    {
        return std::find(s_Outcomes.begin(), s_Outcomes.end(), id) != s_Outcomes.end();
    }
    // An action ends: a window that went its own way back is no longer the one a window opened
    // next comes from (the frame's end does so for a person's taps; a driver that acts several times
    // in a frame says so itself).
    static void EndAction() { s_Left = HistoryEntry{}; }
    // Whether the main window is where the history stands (or nothing was navigated to): a window
    // that closed the main window while it showed opens it again on closing only then, so that the
    // main window never comes back over a window the player went on to meanwhile.
    static bool IsMainWindowCurrent();
    int32_t GetLastClosedId() const { return m_LastClosed.windowId > 0 ? m_LastClosed.windowId : 0; }
    const HistoryEntry& GetCurrentEntry() const { return m_Current; }
    const WindowEvent& GetLastEvent() const { return m_LastEvent; }
    // The history, top first.
    static std::vector<HistoryEntry> HistorySnapshot();

    // The forms that take a plain number.
    void OpenByNumber(int32_t id, const WindowArgs& args) { Open(id, args); }
    void CloseByNumber(int32_t id, bool notify) { Close(id, notify); }
    void NavigateByNumber(int32_t id, const WindowArgs& args) { Navigate(id, args); }
    void ReplaceTopByNumber(int32_t id, const WindowArgs& args) { ReplaceTop(id, args); }
    System::Ref<UIWindow> GetWindowByNumber(int32_t id) { return GetWindow(id); }
    bool IsWindowShownByNumber(int32_t id) { return IsWindowShown(id); }

    // Layers.
    void SetWindowLayer(int32_t id, int32_t index);
    // IndexOutOfRangeException for an index without a layer root (the overlay included).
    void SetParentToLayer(const System::Ref<ZorvoEngine::GameObject>& object, int32_t index);
    System::Ref<ZorvoEngine::GameObject> GetLayerRoot(int32_t index);
    bool HasLayerRoot(int32_t index) const
    {
        return index >= 0 && index < static_cast<int32_t>(m_LayerRoots.size()) && m_LayerRoots[static_cast<size_t>(index)].Get();
    }
    // Layer roots made by a caller (tests, and the canvas set-up): index = layer.
    void SetLayerRoots(std::vector<System::Ref<ZorvoEngine::GameObject>> roots);
    void SetOverlayRoot(const System::Ref<ZorvoEngine::GameObject>& overlay) { m_Overlay = overlay; }

    // Navigation requests of the event hub: kinds 2, 3 and 4.
    void OnEvent(const NavigationRequest& request) override;
    void OnNavigationRequest(const NavigationRequest& request) { OnEvent(request); }

    // Window loading (the load-and-open routine and the loaders). What the routine does once the
    // window is there: opens it, or takes the navigation step that waited for it.
    enum class AfterLoad : uint8_t
    {
        Open,
        OpenWithHistory,
        ReplaceTop
    };
    System::Ref<System::IEnumerator> LoadAndOpen(int32_t id, WindowArgs args, AfterLoad then = AfterLoad::Open);
    // Runs `then` once the window is loaded, without opening it: at once when it is there, else
    // when a load has brought it (the running one, or one started here once the manager is set up:
    // a dialog's packaged copy from the start-up folder, any other window from its bundle). The
    // calls waiting for one window run in the order they came. A window that cannot be loaded is
    // reported as a failed open is, once, and its calls do not run; the calls made for it after that
    // are logged and dropped.
    void WhenLoaded(int32_t id, std::function<void()> then);
    // Calls waiting for windows that are not loaded yet.
    size_t WaitingCalls() const { return m_WhenLoaded.size(); }
    System::Ref<System::IEnumerator> LoadWindowFromBundle(System::Ref<System::String> name, int32_t layer);
    System::Ref<System::IEnumerator> LoadWindowFromResources(System::Ref<System::String> folder,
                                                             System::Ref<System::String> name, int32_t layer);
    // The prefab name of a window id: "Wn" and the id in three digits.
    static System::Ref<System::String> WindowPrefabName(int32_t id);
    // Start-up: once the manager is set up, the layer table, the dialogs' packaged copies, then
    // thirteen bundle loads over three frames; ends once all of them have finished, loaded or not.
    // While the start-up has still to bring the bundles up to date, the loads wait for it and the
    // routine ends after the dialogs; the start-up's window step waits for the rest.
    System::Ref<System::IEnumerator> PreloadWindows();
    // Whether the preload's bundle loads are running.
    bool IsPreloading() const { return m_Preloading; }
    // Start-up: the three packaged windows, one after the other, on layer 9, then the bundle
    // windows that must be there before they are first opened (one after the other, a window
    // already there or loading left alone), the bundle copies of the dialogs among them.
    System::Ref<System::IEnumerator> LoadStartupWindows();
    static constexpr int32_t kPreloadCount = 13;
    // The preloaded windows with their layers, frame by frame (5, 5, 3).
    static constexpr std::pair<int32_t, int32_t> kPreloadedWindows[kPreloadCount] = {
        {102, 2}, {8, 10}, {5, 6}, {65, 4}, {3, 2}, {6, 4}, {71, 4}, {4, 2}, {49, 0}, {2, 2}, {51, 2}, {103, 2}, {101, 2}};
    static constexpr const char16_t* kStartupFolder = u"UI/Startup";
    static constexpr int32_t kStartupWindows[3] = {997, 998, 999};
    // The dialogs that start-up and play need from the first failure on: the message box and the
    // notices. Their packaged copies (the start-up folder) are loaded first of all; the bundle copy
    // of each takes over once the bundles are ready, unless the packaged one is being shown.
    static constexpr int32_t kPackagedDialogs[2] = {1, 5};
    // The dialogs' packaged copies, each on its table layer (a dialog already there left alone).
    System::Ref<System::IEnumerator> LoadPackagedDialogs();
    // Whether the window registered under the id is the packaged copy of a dialog.
    bool IsPackagedCopy(int32_t id) const;
    // The bundle windows of the start-up with their layers: the battle window, which a battle
    // fills with its units' cards in the frame it opens it.
    static constexpr std::pair<int32_t, int32_t> kStartupBundleWindows[1] = {{11, 2}};
    // Bundle loads that have ended since the preload began, failures included.
    int32_t FinishedLoads() const { return m_FinishedLoads; }
    // The window layer table (once: a second call raises the dictionary's argument error).
    void RegisterWindowLayers();
    int32_t LayerOf(int32_t id);
    bool IsLoading(int32_t id) const;
    // The windows a navigation waits for while they load.
    const std::vector<int32_t>& AwaitedLoads() const { return m_NavigatingIds; }
    // The id is no longer awaited by a navigation, and no longer loading if `loading`.
    void ForgetLoad(int32_t id, bool loading);
    // Windows the bundle loader registered since the preload began.
    static float LoadedCount() { return s_LoadedCount; }
    static float GetPreloadProgress() { return s_LoadedCount / 13.0f; }

    // Tests: an empty history and count.
    static void ResetStaticsForTests();
    // How a window stands among the others in the drawing rule.
    DrawOrder::Standing StandingOf(int32_t id);

private:
    void EnsureCollections();
    // A loaded window into the registry: the packaged copy of a dialog gives way to it, unless that
    // copy is being shown (false: the new copy is not registered).
    bool TakeOverPackagedCopy(int32_t id);
    // The start-up's work, installed as soon as the manager wakes: the start-up's first step runs
    // in the same frame, before the manager is set up.
    void InstallStartupWork();
    // The preload's thirteen bundle loads, over three frames, until every one has ended.
    System::Ref<System::IEnumerator> PreloadBundleWindows();
    bool IsPreloading(int32_t id) const;
    // Logs that a window could not be loaded and tells the player so in a notice.
    static void ReportCouldNotLoad(int32_t id);
    void Record(int32_t id, WindowAction action);
    template<class F>
    void Guarded(F&& body);
    // A window opened (not navigated to) over the history's current window, on its layer, goes when
    // the history puts that window away: it belongs to it (a list's detail, a card, a step chain),
    // and would otherwise stay over whatever comes next. The manager's own windows (the main and
    // login windows, the HUD, the chat, the waiting and loading windows) are no one's.
    void NoteOpenedOver(int32_t id);
    void CloseOpenedOver(int32_t entryId);
    // The load that WhenLoaded waits for, and the calls waiting for it.
    System::Ref<System::IEnumerator> AwaitLoad(int32_t id);
    void RunWhenLoaded(int32_t id);
    void DropWhenLoaded(int32_t id);
    bool HasLiveWindow(int32_t id);

    // The window in front that a window opened now comes from: the one left in this frame by its own
    // way back (a window that puts itself away before it opens another), else the front window.
    int32_t OpenerFor(int32_t id);
    void NoteCameFrom(int32_t id, int32_t from);
    void TakePlaceOf(int32_t id, int32_t of);
    // Where a window came from, forgotten as it is read (the window goes its way back).
    static CameFrom TakeCameFrom(int32_t id);
    // The way back from window id to the window it came from: brought back when it was put away for
    // it and the history does not hold it beneath another window; whether it was.
    bool ReturnTo(const CameFrom& from, int32_t id);
    // Opens a window the way back or the history returns to, telling it so (UIWindow::MarkBroughtBack).
    void BringBack(int32_t id, const WindowArgs& args);
    WindowArgs ArgsOf(int32_t id) const;
    // A call from the game, not one the manager makes inside its own operations.
    bool FromOutside() const { return m_Inside == 0; }
    struct Inside
    {
        int32_t& depth;
        explicit Inside(int32_t& d) : depth(d) { ++depth; }
        ~Inside() { --depth; }
    };

    bool m_Unwinding = false;
    int32_t m_Inside = 0;
    // The windows whose close is under way: what they dismiss as they go does not bring them back.
    std::vector<int32_t> m_Closing;
    // When each window was last opened (by id), and with what; the count of opens.
    std::vector<uint64_t> m_OpenedAt;
    std::vector<std::pair<int32_t, WindowArgs>> m_OpenArgs;
    uint64_t m_OpenCount = 0;
    // The window that went its own way back in this frame (0: none), and whether the history held it.
    static inline HistoryEntry s_Left;
    static inline bool s_LeftWasEntry = false;
    bool m_SetUp = false;
    System::Ref<System::Dictionary<int32_t, System::Ref<UIWindow>>> m_Windows;
    HistoryEntry m_Current;
    HistoryEntry m_LastClosed;
    WindowEvent m_LastEvent;
    std::vector<int32_t> m_LoadingIds;
    std::vector<int32_t> m_PackagedIds;
    // Windows a navigation step waits for (a subset of the loading ones).
    std::vector<int32_t> m_NavigatingIds;
    int32_t m_FinishedLoads = 0;
    // Windows the preload is loading (no one opens them when they are there).
    std::vector<int32_t> m_PreloadingIds;
    bool m_Preloading = false;
    // Calls that wait for a window to be loaded (WhenLoaded), in the order they came, and the
    // windows whose load for them failed.
    std::vector<std::pair<int32_t, std::function<void()>>> m_WhenLoaded;
    std::vector<int32_t> m_AwaitedIds;
    std::vector<int32_t> m_UnloadableIds;
    System::Ref<System::Dictionary<int32_t, int32_t>> m_WindowLayers;
    std::vector<System::Ref<ZorvoEngine::GameObject>> m_LayerRoots;
    System::Ref<ZorvoEngine::GameObject> m_Overlay;
    System::Ref<ZorvoEngine::UI::EventSystem> m_EventSystem;
    System::Ref<ZorvoEngine::Camera> m_UiCamera;
    System::Ref<ZorvoEngine::Canvas> m_RootCanvas;
    System::Ref<ZorvoEngine::Canvas> m_OverlayCanvas;
    System::Ref<ZorvoEngine::UI::GraphicRaycaster> m_GraphicRaycaster;
    System::Ref<ZorvoEngine::UI::CanvasScaler> m_CanvasScaler;
    System::Ref<System::Object> m_SpriteLoader;

    static inline std::vector<HistoryEntry> s_History;
    // The windows opened over each history window, in the order they opened.
    static inline std::vector<std::pair<int32_t, int32_t>> s_OpenedOver;
    static inline std::vector<CameFrom> s_CameFrom;
    static inline std::vector<int32_t> s_Outcomes;
    // The windows a navigation that waits for its window's load keeps under it (the window its link
    // left as it put itself away).
    static inline std::vector<std::pair<int32_t, HistoryEntry>> s_KeepUnder;
    static inline float s_LoadedCount = 0;
};
} // namespace Ui
} // namespace Game
