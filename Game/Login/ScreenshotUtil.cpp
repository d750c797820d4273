#include "Game/Login/ScreenshotUtil.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Module4/ScreenshotReadRoutine.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Plugins/PhotoAlbumPlugin.h"

#include <filesystem>
#include <system_error>

namespace Game
{
namespace
{
std::function<bool(const std::string&)>& AlbumWriter()
{
    static auto* writer = new std::function<bool(const std::string&)>();
    return *writer;
}

bool FileWritten(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}
} // namespace

Ref<String> ScreenshotUtil::FileNamePart(const Ref<String>& account)
{
    if (!account.Get())
        return String::Empty();
    std::u16string kept;
    for (char16_t c : account->View())
    {
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos)
            continue;
        kept.push_back(c);
    }
    for (size_t at = kept.find(u".."); at != std::u16string::npos; at = kept.find(u".."))
        kept.erase(at, 2);
    return String::New(kept);
}

Ref<String> ScreenshotUtil::GetFileName()
{
    const Ref<String> part = FileNamePart(String::New(LoginCtrl::Instance()->Account()));
    return String::IsNullOrEmpty(part) ? String::Empty() : String::Format(kFileFormat, part);
}

Ref<String> ScreenshotUtil::GetFilePath()
{
    return String::Concat(ZorvoEngine::Application::get_persistentDataPath(), String::New(u"/"), GetFileName());
}

void ScreenshotUtil::SetAlbumWriter(std::function<bool(const std::string& path)> writer) { AlbumWriter() = std::move(writer); }

void ScreenshotUtil::SaveToAlbum(const Ref<String>& path)
{
    const std::string utf8 = path.Get() ? path->ToUtf8() : std::string();
    // The device's album unless another writer was installed.
    const bool taken = AlbumWriter() ? AlbumWriter()(utf8) : ZorvoEngine::PhotoAlbumPlugin::SaveImageToPhotoAlbum(path);
    if (!taken)
        LogString("ScreenshotUtil: the photo album did not take " + utf8);
}

Ref<System::IEnumerator> ScreenshotUtil::CreateIosRoutine(Ref<String> fileName, Ref<String> path)
{
    ZorvoEngine::Application::CaptureScreenshot(fileName);
    // The capture is written asynchronously: wait for the file (at most five seconds).
    const std::string file = path->ToUtf8();
    for (float waited = 0; !FileWritten(file) && waited < kWriteWaitSeconds; waited += 0.1f)
        co_yield System::New<ZorvoEngine::WaitForSeconds>(0.1f);
    if (!FileWritten(file))
    {
        LogString("ScreenshotUtil: the screenshot " + file + " was not written");
        co_return;
    }
    SaveToAlbum(path);
}

void ScreenshotUtil::TakeScreenshot()
{
    const Ref<String> fileName = GetFileName();
    if (String::IsNullOrEmpty(fileName))
        return;
    switch (ZorvoEngine::PlatformId(ZorvoEngine::Application::get_platform()))
    {
    case ZorvoEngine::PlatformId::IOS: CoroutineMgr::Start(CreateIosRoutine(fileName, GetFilePath())); break;
    case ZorvoEngine::PlatformId::Android: CoroutineMgr::Start(ScreenshotReadRoutine::Create(fileName, GetFilePath())); break;
    default: ZorvoEngine::Application::CaptureScreenshot(fileName); break;
    }
}
} // namespace Game
