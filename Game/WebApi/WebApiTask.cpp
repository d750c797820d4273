#include "Game/WebApi/WebApiTask.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
using namespace System;

void WebApiTask::ShowWaitWindow()
{
    if (!UIManager::IsShown(kWaitWindow))
        UIManager::Open(kWaitWindow, {});
}

void WebApiTask::HideWaitWindow()
{
    if (UIManager::IsShown(kWaitWindow))
        UIManager::Close(kWaitWindow);
}

void WebApiTask::Send(int32_t argument)
{
    WebApiManager::SetCurrent(Ref<WebApiTask>(this));
    WebApiManager::SetState(1);
    CoroutineMgr::Start(Request(argument));
}

Ref<IEnumerator> WebApiTask::Request(int32_t argument)
{
    Ref<WebApiTask> self(this);
    Ref<WebDownload> download;
    if (AssetSource::IsInstalled() && !s_Endpoint.empty())
        download = AssetSource::Get().Download(s_Endpoint + "?arg=" + std::to_string(argument));
    if (download.Get() == nullptr)
    {
        GAME_LOG3(String::New("Web request failed: {0}"), String::New("no web service"));
        WebApiManager::SetState(2);
        self->OnFailed();
        co_return;
    }
    while (!download->IsDone())
        co_yield nullptr;
    WebApiManager::SetState(2);
    if (download->Failed())
    {
        GAME_LOG3(String::New("Web request failed: {0}"), download->Error());
        download->Dispose();
        self->OnFailed();
        co_return;
    }
    Ref<String> text = download->Text();
    download->Dispose();
    self->OnMessage(text);
}

void TableApiTask::Start(int32_t rowId)
{
    if (!ConfigTables::TryGetTaskRow(rowId, m_Row))
        return;
    ShowWaitWindow();
    m_Busy = true;
    Send(static_cast<int32_t>(m_Row.param));
}

void TableApiTask::OnFailed()
{
    HideWaitWindow();
    GameUtil::ShowDialog(GameText::GetText(kFailureTitleText), GameText::GetText(kFailureBodyText), String::Empty(), nullptr,
                         kFailureContentMode);
}

void TableApiTask::OnMessage(const Ref<String>& text)
{
    HideWaitWindow();
    GameUtil::ShowMessage(text, kMessageNotice);
}

void WebApiManager::OnTextResult(const Ref<String>& text)
{
    s_State = 3;
    if (s_Task.Get() != nullptr)
        s_Task->OnMessage(text);
}

void WebApiManager::OnEmptyResult()
{
    s_State = 3;
    if (s_Task.Get() == nullptr)
        return;
    s_Task->OnLog(String::New(kEmptyResultText));
    s_Task->HideWaitWindow();
}

void WebApiManager::ResetForTests()
{
    s_State = 0;
    s_Task = nullptr;
}

GAME_DEFINE_CLASS(WebApiTask) {}
GAME_DEFINE_CLASS(TableApiTask) {}
GAME_DEFINE_CLASS(WebApiCallbackReceiver)
{
    ZORVO_METHOD(OnTextResult);
    ZORVO_METHOD(OnEmptyResult);
}

void RegisterWebApiScripts() { WebApiCallbackReceiver::StaticClass(); }
} // namespace Game
