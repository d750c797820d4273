#pragma once
// Calls to outside web services run as tasks. A task sends its request through the asset source's
// downloads as a routine and answers through its hooks: the waiting window shown while it runs,
// the failure hook, the message hook with the answer's text and the log hook. The manager holds the
// task in progress; results the platform side produces reach it through the callback receiver.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/Rows/TaskRows.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>

namespace Game
{
class WebApiTask : public System::Object
{
    ZORVO_CLASS(WebApiTask, System::Object)

    // The waiting window the task shows while it runs.
    static constexpr int32_t kWaitWindow = 3;

    // The service's address (a setting); the request adds the argument as "?arg=<n>".
    static const std::string& Endpoint() { return s_Endpoint; }
    static void SetEndpoint(std::string url) { s_Endpoint = std::move(url); }

    // Wait start and wait end: open window 3 unless it is shown, close it when it is shown.
    virtual void ShowWaitWindow();
    virtual void HideWaitWindow();
    // Called when the request failed; after the failure has been logged.
    virtual void OnFailed() {}
    // Called with the answer's text.
    virtual void OnMessage(const System::Ref<System::String>& text) { (void)text; }
    // Called with a line the task reports.
    virtual void OnLog(const System::Ref<System::String>& text) { (void)text; }
    // Two hooks for subclasses elsewhere.
    virtual void OnPrepare() {}
    virtual void OnFinish() {}

    // Makes this the manager's task in progress and runs the request with the routine runner.
    void Send(int32_t argument);
    // The request routine: downloads the endpoint with the argument; a failure is logged and ends in
    // OnFailed, an answer in OnMessage.
    System::Ref<System::IEnumerator> Request(int32_t argument);

private:
    static inline std::string s_Endpoint;
};

// A task whose argument comes from the task table: Start reads the row and sends its condition
// value; a failure shows the message box, an answer the text as a notice.
class TableApiTask : public WebApiTask
{
    ZORVO_CLASS(TableApiTask, WebApiTask)

    static constexpr int32_t kFailureTitleText = 980008;
    static constexpr int32_t kFailureBodyText = 21247;
    static constexpr int32_t kFailureContentMode = 4;

    bool IsBusy() const { return m_Busy; }
    void ClearBusy() { m_Busy = false; }
    // Nothing happens when the row is missing (the table lookup logs it).
    void Start(int32_t rowId);
    void OnFailed() override;
    void OnMessage(const System::Ref<System::String>& text) override;

private:
    bool m_Busy = false;
    TaskRow m_Row{};
};

// Holds the task in progress. State: 0 idle, 1 request running, 2 request ended, 3 result handed
// over by the platform side.
class WebApiManager
{
public:
    static constexpr const char* kEmptyResultText = "Web API returned no result.";

    static int32_t State() { return s_State; }
    static void SetState(int32_t state) { s_State = state; }
    static System::Ref<WebApiTask> Current() { return s_Task; }
    static void SetCurrent(const System::Ref<WebApiTask>& task) { s_Task = task; }
    // Sets the state to 3 and hands the text to the task in progress (none: only the state).
    static void OnTextResult(const System::Ref<System::String>& text);
    // Sets the state to 3; the task in progress logs the fixed text and ends its wait.
    static void OnEmptyResult();
    static void ResetForTests();

private:
    static inline int32_t s_State = 0;
    static inline System::Ref<WebApiTask> s_Task;
};

// The scene component the platform side calls by name ("OnTextResult" with a text, "OnEmptyResult"
// without) to hand its results to the manager.
class WebApiCallbackReceiver : public GameBehaviour
{
    ZORVO_CLASS(WebApiCallbackReceiver, GameBehaviour)

    void OnTextResult(const System::Ref<System::String>& text) { WebApiManager::OnTextResult(text); }
    void OnEmptyResult() { WebApiManager::OnEmptyResult(); }
};

// Makes the receiver known to the managed runtime, so that a scene can carry it.
void RegisterWebApiScripts();
} // namespace Game
