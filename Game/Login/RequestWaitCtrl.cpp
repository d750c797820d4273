#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/Notices.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(RequestWaitCtrl)
{
}

namespace
{
// Pending requests are dropped by the connection notices; the tracker registers itself for that
// as soon as it is linked.
struct RegisterWithNotices
{
    RegisterWithNotices()
    {
        BundleManager::GetHooks().clearPendingRequests = [] { RequestWaitCtrl::Instance()->Clear(); };
    }
} gRegisterWithNotices;

Hook<void()>& NetworkTimeoutHook()
{
    static Hook<void()>* hook = new Hook<void()>("RequestWaitCtrl", "NetworkTimeoutHook");
    return *hook;
}

Hook<bool()>& LoadingFadeHook()
{
    static Hook<bool()>* hook = new Hook<bool()>("RequestWaitCtrl", "LoadingFadeHook");
    return *hook;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kNetworkTimeoutHookMade = (NetworkTimeoutHook(), LoadingFadeHook(), true);

const char* KindName(RequestWaitKind kind)
{
    switch (kind)
    {
        case RequestWaitKind::Local: return "Local";
        case RequestWaitKind::WindowLoad: return "WindowLoad";
        case RequestWaitKind::Network: return "Network";
    }
    return "Unknown";
}
} // namespace

void RequestWaitCtrl::SetNetworkTimeoutHook(std::function<void()> hook) { NetworkTimeoutHook() = std::move(hook); }
void RequestWaitCtrl::SetLoadingFadeHook(std::function<bool()> hook) { LoadingFadeHook() = std::move(hook); }

bool RequestWaitCtrl::IsUntracked(RequestWaitKind kind, int32_t module, int32_t sub)
{
    return kind == RequestWaitKind::Network && module == 1 && (sub == 9 || sub == 51);
}

void RequestWaitCtrl::Begin(RequestWaitKind kind, int32_t module, int32_t sub, bool showNow,
                            std::function<void(bool)> callback)
{
    if (IsUntracked(kind, module, sub))
        return;
    RequestWaitEntry e;
    e.kind = kind;
    e.module = module;
    e.sub = sub;
    e.callback = std::move(callback);
    e.timeLeft = kind == RequestWaitKind::Network ? kTimeout : 0.0f;
    m_Entries.push_back(std::move(e));
    if (kind == RequestWaitKind::Network)
    {
        if (showNow)
            UIManager::Open(kWindowWaiting, {1});
    }
    else
    {
        m_LocalWaitActive = true;
        UIManager::Open(kWindowWaiting, {});
    }
}

int32_t RequestWaitCtrl::IndexOf(RequestWaitKind kind, int32_t module, int32_t sub) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].kind == kind && m_Entries[i].module == module && m_Entries[i].sub == sub)
            return static_cast<int32_t>(i);
    return -1;
}

void RequestWaitCtrl::End(RequestWaitKind kind, int32_t module, int32_t sub)
{
    const int32_t i = IndexOf(kind, module, sub);
    if (i >= 0)
        m_Entries.erase(m_Entries.begin() + i);
    if (kind != RequestWaitKind::Network)
        m_LocalWaitActive = false;
    // The rest of a burst of taps that sent the request is the pointer path's to drop, whatever the
    // reply put under the finger.
    if (m_Entries.empty())
        UIManager::Close(kWindowWaiting);
}

void RequestWaitCtrl::Clear()
{
    m_LocalWaitActive = false;
    m_Entries.clear();
    UIManager::Close(kWindowWaiting);
}

bool RequestWaitCtrl::CountDown(size_t index)
{
    RequestWaitEntry& e = m_Entries[index];
    if (e.kind != RequestWaitKind::Network)
    {
        e.waited += m_FrameTime;
        if (!e.reportedLong && e.waited > kLongLocalWait)
        {
            e.reportedLong = true;
            LogString(std::string("A ") + KindName(e.kind) + " wait (" + std::to_string(e.module) + ", " +
                      std::to_string(e.sub) + ") has been pending for more than 30 seconds.");
        }
        return false;
    }
    e.timeLeft -= m_FrameTime;
    if (e.timeLeft <= 0.0f)
    {
        std::function<void(bool)> callback = std::move(e.callback);
        Clear();
        if (NetworkTimeoutHook())
            NetworkTimeoutHook()();
        UpdateUtil::ShowNetworkError(GameText::GetText(kTimeoutText));
        if (callback)
            callback(false);
        return true;
    }
    if (e.timeLeft <= kLateAfter)
    {
        if (e.callback)
        {
            // The callback may end this entry or others: work on a copy.
            std::function<void(bool)> callback = e.callback;
            callback(true);
        }
        else
            UIManager::Open(kWindowWaiting, {});
    }
    return false;
}

void RequestWaitCtrl::Tick(float frameTime)
{
    m_FrameTime = frameTime;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (CountDown(i))
            break;
}

void RequestWaitCtrl::ShowLoading() { UIManager::Open(kWindowLoading, {}); }
void RequestWaitCtrl::ShowLoadingTransition() { UIManager::Open(kWindowLoading, {1}); }
void RequestWaitCtrl::HideLoading(bool fade)
{
    // The fade belongs to the loading window, which closes itself at its end.
    if (fade && LoadingFadeHook() && LoadingFadeHook()())
        return;
    UIManager::Close(kWindowLoading);
}

bool RequestWaitCtrl::ModeDisplay(int32_t mode, bool localWaitActive, WaitingDisplay& display)
{
    if (mode == 1)
    {
        // A local wait keeps the visible display.
        if (localWaitActive)
            return false;
        display.rgba[0] = display.rgba[1] = display.rgba[2] = 0;
        display.rgba[3] = 1;
        display.indicatorShown = false;
        return true;
    }
    if (mode == 0)
    {
        display.rgba[0] = display.rgba[1] = display.rgba[2] = 0;
        display.rgba[3] = 42;
        display.indicatorShown = true;
        return true;
    }
    return false;
}

bool RequestWaitCtrl::ModeFromParams(const std::vector<int32_t>& params, int32_t& mode)
{
    if (params.size() != 1)
        return false;
    mode = params[0];
    return true;
}

RequestWaitScope::RequestWaitScope(RequestWaitKind kind, int32_t module, int32_t sub, bool showNow,
                                   std::function<void(bool)> callback)
    : m_Kind(kind), m_Module(module), m_Sub(sub), m_Active(!RequestWaitCtrl::IsUntracked(kind, module, sub))
{
    RequestWaitCtrl::Instance()->Begin(kind, module, sub, showNow, std::move(callback));
}

RequestWaitScope::RequestWaitScope(RequestWaitScope&& other) noexcept
    : m_Kind(other.m_Kind), m_Module(other.m_Module), m_Sub(other.m_Sub), m_Active(other.m_Active)
{
    other.m_Active = false;
}

void RequestWaitScope::End()
{
    if (!m_Active)
        return;
    m_Active = false;
    if (RequestWaitCtrl::HasInstance())
        RequestWaitCtrl::Instance()->End(m_Kind, m_Module, m_Sub);
}

void RequestWaitCtrl::LogPending() const
{
    for (const RequestWaitEntry& e : m_Entries)
        LogString(std::string("Pending ") + KindName(e.kind) + " " + std::to_string(e.module) + " " +
                  std::to_string(e.sub));
}

void RequestWaitCtrl::OpenWaitWindow()
{
    if (IGameUi* ui = GetGameUi())
        ui->Open(kWindowLoading, {});
}

void RequestWaitCtrl::OpenWaitWindowWithProgress()
{
    if (IGameUi* ui = GetGameUi())
        ui->Open(kWindowLoading, {1});
}

void RequestWaitCtrl::ShowWindow4(bool show)
{
    IGameUi* ui = GetGameUi();
    if (!ui)
        return;
    // true lets a loaded loading window end with its fade (which closes it); without the window, or
    // with false, it closes at once. Neither opens it: the map entry that is ready ends its wait.
    if (show && LoadingFadeHook() && LoadingFadeHook()())
        return;
    ui->Close(kWindowLoading);
}
} // namespace Game
