#include "Game/Login/ServerFolders.h"

#include "Game/Assets/GameSettings.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Text/GameText.h"

#include <map>
#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(ServerFolderEntry, "", "ServerFolderEntry", GAME_SERVER_FOLDER_ENTRY_FIELDS)

namespace
{
constexpr int32_t kVersionCheckFailedText = 28068;

Ref<WebDownload> ServerFoldersRequest()
{
    return AssetSource::IsInstalled() ? AssetSource::Get().Download(PathUtil::FolderListUrl()) : Ref<WebDownload>();
}

std::string ServerFoldersText(const Ref<String>& text) { return text.Get() != nullptr ? text->ToUtf8() : std::string(); }

Ref<Array<ServerFolderEntry>> ServerFoldersParse(const Ref<WebDownload>& download)
{
    Ref<Array<uint8_t>> bytes = download->Bytes();
    if (bytes.Get() == nullptr)
        return nullptr;
    return JsonRows::Parse<ServerFolderEntry>(bytes);
}
} // namespace

Ref<IEnumerator> ServerFolders::CreateFolderListRoutine()
{
    AppFlow::SetFailure(0);
    PathUtil::ClearFolder();
    Ref<WebDownload> download = ServerFoldersRequest();
    if (download.Get() == nullptr)
    {
        AppFlow::ShowFolderListErrorDialog();
        co_return;
    }
    while (!download->IsDone())
        co_yield nullptr;
    if (download->Failed())
    {
        AppFlow::ShowFolderListErrorDialog();
        download->Dispose();
        co_return;
    }
    Ref<Array<ServerFolderEntry>> entries;
    try
    {
        entries = ServerFoldersParse(download);
    }
    catch (...)
    {
        download->Dispose();
        throw;
    }
    download->Dispose();
    std::map<std::string, std::string> folders;
    if (entries.Get() != nullptr)
        for (int32_t i = 0; i < entries->GetLength(); ++i)
            folders.emplace(ServerFoldersText(entries->Data()[i].key), ServerFoldersText(entries->Data()[i].folder));
    auto it = folders.find(GameSettings::editionKey);
    if (it == folders.end())
    {
        AppFlow::ShowFolderMissingDialog();
        co_return;
    }
    PathUtil::SetFolder(it->second);
}

Ref<IEnumerator> ServerFolders::CreateFolderRecheckRoutine(std::function<void()> continuation)
{
    Ref<WebDownload> download = ServerFoldersRequest();
    // Only a list that names another folder means the edition moved; a list that cannot be had or
    // read is a connection problem: the player logs in again.
    bool readable = false;
    bool passed = false;
    if (download.Get() != nullptr)
    {
        while (!download->IsDone())
            co_yield nullptr;
        if (!download->Failed())
        {
            try
            {
                Ref<Array<ServerFolderEntry>> entries = ServerFoldersParse(download);
                readable = entries.Get() != nullptr;
                if (readable)
                    for (int32_t i = 0; i < entries->GetLength() && !passed; ++i)
                        passed = ServerFoldersText(entries->Data()[i].key) == GameSettings::editionKey &&
                                 ServerFoldersText(entries->Data()[i].folder) == PathUtil::FolderName();
            }
            catch (const ManagedException&)
            {
                readable = false;
            }
        }
        download->Dispose();
    }
    if (passed)
    {
        if (continuation)
            continuation();
        co_return;
    }
    if (!readable)
    {
        NetManager::Close(true);
        UpdateUtil::ShowNetworkError(GameText::GetText(kVersionCheckFailedText));
        co_return;
    }
    LoginCtrl::Instance()->ClearSession(false);
    AppFlow::ShowVersionChangedDialog();
}
} // namespace Game
