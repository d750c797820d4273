#pragma once
// The pending-request tracker: network requests awaiting their reply, windows still loading and
// local operations. While anything is pending the waiting window (3) blocks input; a network
// reply that is 3 seconds late shows the visible waiting display (or tells the request's
// callback), and one that is 10 seconds late ends all waiting with the connection-error notice.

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

    bool m_LocalWaitActive = false;
    std::vector<RequestWaitEntry> m_Entries;
    float m_FrameTime = 0.0f;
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
