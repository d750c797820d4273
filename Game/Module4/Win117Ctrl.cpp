#include "Game/Module4/Win117Ctrl.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Web/WebBindings.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win117Ctrl)
{
    // The downloaded pictures stay while the unused assets go (a picture gone would be fetched
    // again before its notice shows).
    GAME_SINGLETON_ROOT(Win117Ctrl)
    static constexpr const char* kPictureFields[3] = {"picture0", "picture1", "picture2"};
    for (size_t i = 0; i < std::size(kPictureFields); ++i)
        b.AddField(kPictureFields[i], offsetof(Win117Ctrl, pictures) + i * sizeof(Ref<ZorvoEngine::Object>),
                   TypeRefOf<Ref<ZorvoEngine::Object>>(), FieldSpec(Fields::Private));
}

namespace
{
[[maybe_unused]] const bool gWin117Reset = (ReplySink::AddSeamReset(&Win117Ctrl::Release), true);
} // namespace

Ref<ZorvoEngine::Object> Win117Ctrl::GetTexture(int32_t index) const
{
    return IsValidIndex(index) ? pictures[static_cast<size_t>(index)] : nullptr;
}

bool Win117Ctrl::IsUnseen(int32_t index) const
{
    return IsValidIndex(index) && !PlayerData::Instance()->HasFlag(kNoticeIds[static_cast<size_t>(index)]);
}

void Win117Ctrl::ShowEntry(int32_t index)
{
    if (!Win56Ctrl::Instance()->IsGuideOff() || index == currentIndex)
        return;
    if (!IsValidIndex(index))
    {
        Next();
        return;
    }
    currentIndex = index;
    if (!IsUnseen(index))
    {
        Next();
        return;
    }
    StopDownload();
    m_Download = CoroutineMgr::Start(Download(index));
}

Ref<IEnumerator> Win117Ctrl::Download(int32_t index)
{
    Ref<ZorvoEngine::Object> held = pictures[static_cast<size_t>(index)];
    if (IsDead(held.Get()))
    {
        busy = true;
        const std::string address = PathUtil::RemoteUrl(String::Format(kPictureAddress, index + 1)->ToUtf8());
        m_Request = ZorvoEngine::WWW::New(String::New(address));
        Ref<ZorvoEngine::WWW> request = m_Request;
        while (!request->get_isDone())
            co_yield nullptr;
        busy = false;
        if (String::IsNullOrEmpty(request->get_error()))
        {
            // The controller alone holds the picture until its notice shows, across the map's load
            // and its unused-asset collection; Finish destroys it.
            Ref<ZorvoEngine::Object> picture = request->get_texture();
            if (!IsDead(picture.Get()))
                ZorvoEngine::ObjectAPI::set_hideFlags(picture, kKeepLoaded);
            pictures[static_cast<size_t>(index)] = picture;
        }
        else
            pictures[static_cast<size_t>(index)] = nullptr;
        request->Dispose();
        m_Request = nullptr;
    }
    OnDownloaded(index);
}

void Win117Ctrl::OnDownloaded(int32_t index)
{
    if (IsValidIndex(index) && !IsDead(pictures[static_cast<size_t>(index)].Get()))
        UIManager::Open(kWindow, {index});
    else
        Next();
}

void Win117Ctrl::Next()
{
    if (busy)
        return;
    if (accept && IsValidIndex(currentIndex))
    {
        PacketIO::WriteUInt16(kNoticeIds[static_cast<size_t>(currentIndex)]);
        NetManager::SendRequest(4, 55, true);
    }
    accept = false;
    if (currentIndex + 1 < 3)
        ShowEntry(currentIndex + 1);
    else
        Finish();
}

void Win117Ctrl::StopDownload()
{
    if (m_Request)
    {
        m_Request->Dispose();
        m_Request = nullptr;
    }
    m_Download.Stop();
    m_Download = CoroutineHandle{};
    busy = false;
}

void Win117Ctrl::Finish()
{
    UIManager::Close(kWindow);
    accept = false;
    currentIndex = -1;
    for (Ref<ZorvoEngine::Object>& picture : pictures)
    {
        if (!IsDead(picture.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(picture);
        picture = nullptr;
    }
    StopDownload();
}
} // namespace Game
