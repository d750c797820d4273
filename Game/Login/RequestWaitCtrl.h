#pragma once
// The pending-request tracker: network requests awaiting their reply, windows still loading and
// local operations. While anything is pending the waiting window (3) blocks input; a network
// reply that is 3 seconds late shows the visible waiting display (or tells the request's
// callback), and one that is 10 seconds late ends all waiting with the connection-error notice.
// A request sent by a tap keeps the blocker a moment after its reply around the place tapped, so
// that the rest of a burst of fast taps does not land on what the reply put there.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
enum class RequestWaitKind : int32_t
{
    Local = 0,
    WindowLoad = 1,
    Network = 2,
};

struct RequestWaitEntry
{
    RequestWaitKind kind = RequestWaitKind::Local;
    int32_t module = 0;
    int32_t sub = 0;
    std::function<void(bool)> callback;
    float timeLeft = 0.0f;
    // How long a wait of another kind has been pending (it never times out; a long one is logged).
    float waited = 0.0f;
    bool reportedLong = false;
};

class RequestWaitCtrl final : public Singleton<RequestWaitCtrl>
{
    ZORVO_CLASS(RequestWaitCtrl, Singleton<RequestWaitCtrl>)

    static constexpr float kTimeout = 10.0f;
    static constexpr float kLateAfter = 7.0f; // time left when a reply counts as late
    static constexpr int32_t kTimeoutText = 28068;
    static constexpr float kLongLocalWait = 30.0f;
    // How long the blocker stays around the tapped place once the last wait has ended: this long
    // and at least so many frames, so that a burst of taps a frame apart is caught on a slow frame
    // rate too.
    static constexpr float kSettleTime = 0.5f;
    static constexpr int32_t kSettleFrames = 10;

    void Begin(RequestWaitKind kind, int32_t module, int32_t sub, bool showNow, std::function<void(bool)> callback);
    void End(RequestWaitKind kind, int32_t module, int32_t sub);
    int32_t IndexOf(RequestWaitKind kind, int32_t module, int32_t sub) const;
    void Clear();
    // The per-frame countdown with the frame's time in seconds.
    void Tick(float frameTime);
    static bool IsUntracked(RequestWaitKind kind, int32_t module, int32_t sub);
    // Runs when a network request times out, before the time-out notice (the network closes its
    // connection there).
    static void SetNetworkTimeoutHook(std::function<void()> hook);
    // Starts the loaded loading window's fade-out, which closes it at its end; false when window 4
    // is not loaded as the loading window. The loading window installs it.
    static void SetLoadingFadeHook(std::function<bool()> hook);
    // Where a finger (or the mouse) was lifted in this frame, in screen points; false when none was.
    // The waiting window installs it: a network request begun with showNow in such a frame was sent
    // by a tap there.
    static void SetTapPointHook(std::function<bool(float& x, float& y)> hook);
    static void ShowLoading();
    static void ShowLoadingTransition();
    static void HideLoading(bool fade);
    // The battle's waiting window (window 4): without parameters, with the single parameter 1
    // (progress), and ended: true runs a loaded loading window's fade-out (which closes it), false
    // (or no loaded window) closes it at once.
    static void OpenWaitWindow();
    static void OpenWaitWindowWithProgress();
    static void ShowWindow4(bool show);
    void LogPending() const;

    bool IsLocalWaitActive() const { return m_LocalWaitActive; }
    // Nothing waits any more, and window 3 still catches the rest of a burst of taps at the tapped
    // place (the window's hit filter lets every other touch through).
    bool IsSettling() const { return m_SettleLeft > 0.0f || m_SettleFramesLeft > 0; }
    float TapX() const { return m_TapX; }
    float TapY() const { return m_TapY; }
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
    const std::vector<RequestWaitEntry>& Entries() const { return m_Entries; }

    // Window 3's display for a mode: false when the mode changes nothing (1 while a local wait is
    // active, or an unknown mode). Mode 1 is an invisible blocker, mode 0 the dimmed screen with the
    // activity indicator.
    struct WaitingDisplay
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        bool indicatorShown = false;
    };
    static bool ModeDisplay(int32_t mode, bool localWaitActive, WaitingDisplay& display);
    // Window 3's parameter hook: the mode of a one-element list; false (close the window) otherwise.
    static bool ModeFromParams(const std::vector<int32_t>& params, int32_t& mode);

private:
    // Runs one entry's countdown; true when it timed out (the tracker is cleared by then).
    bool CountDown(size_t index);

    // The wait list became empty: window 3 closes, or settles when a tap sent a request.
    void CloseOrSettle();
    void EndSettle();

    bool m_LocalWaitActive = false;
    std::vector<RequestWaitEntry> m_Entries;
    float m_FrameTime = 0.0f;
    bool m_Tapped = false;
    float m_TapX = 0.0f;
    float m_TapY = 0.0f;
    float m_SettleLeft = 0.0f;
    int32_t m_SettleFramesLeft = 0;
};

// A wait held for a scope: begun when made, ended when it goes (or at End), so every way out of the
// scope ends it.
class RequestWaitScope
{
public:
    RequestWaitScope(RequestWaitKind kind, int32_t module, int32_t sub, bool showNow = false,
                     std::function<void(bool)> callback = nullptr);
    ~RequestWaitScope() { End(); }
    RequestWaitScope(RequestWaitScope&& other) noexcept;
    RequestWaitScope& operator=(RequestWaitScope&&) = delete;
    RequestWaitScope(const RequestWaitScope&) = delete;
    RequestWaitScope& operator=(const RequestWaitScope&) = delete;
    void End();
    bool IsActive() const { return m_Active; }

private:
    RequestWaitKind m_Kind;
    int32_t m_Module;
    int32_t m_Sub;
    bool m_Active = false;
};
} // namespace Game
