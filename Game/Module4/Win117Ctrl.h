#pragma once
// The picture notices after entering the game: three notices (7079, 7080, 7081, each also the
// player flag that marks it seen) are walked in order; each unseen one downloads its picture from
// the resource server and shows it in window 117. A notice left with its accept toggle set is
// reported with (4,55). The walk runs only while the guide's feature flag is set.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <string>

namespace Game
{
class Win117Ctrl final : public Singleton<Win117Ctrl>
{
    ZORVO_CLASS(Win117Ctrl, Singleton<Win117Ctrl>)

public:
    static constexpr int32_t kWindow = 117;
    static constexpr std::array<uint16_t, 3> kNoticeIds{7079, 7080, 7081};
    // The pictures' place on the resource server (notice number 1-3).
    static constexpr const char16_t* kPictureAddress = u"notice/notice{0}.png";
    // The hide flag that keeps a downloaded picture through the unused-asset collection.
    static constexpr int32_t kKeepLoaded = 32;

    // The login reply starts at 0; Next goes on.
    void ShowEntry(int32_t index);
    // Window 117 is left: (4,55) when accepted, then the next notice or the end.
    void Next();
    void SetAccept(bool value) { accept = value; }
    bool GetAccept() const { return accept; }
    // Other names window 117 uses.
    void SetDontShowAgain(bool value) { SetAccept(value); }
    bool GetDontShowAgain() const { return GetAccept(); }
    // The notice's picture, or null for an invalid index. Alias: GetPicture.
    System::Ref<ZorvoEngine::Object> GetTexture(int32_t index) const;
    System::Ref<ZorvoEngine::Object> GetPicture(int32_t index) const { return GetTexture(index); }
    bool IsUnseen(int32_t index) const;
    void Finish();

    bool busy = false;
    bool accept = false;
    int32_t currentIndex = -1;
    std::array<System::Ref<ZorvoEngine::Object>, 3> pictures;

private:
    static bool IsValidIndex(int32_t index) { return index >= 0 && index < 3; }
    void StopDownload();
    void OnDownloaded(int32_t index);
    System::Ref<System::IEnumerator> Download(int32_t index);

    CoroutineHandle m_Download;
    System::Ref<ZorvoEngine::WWW> m_Request;
};
} // namespace Game
