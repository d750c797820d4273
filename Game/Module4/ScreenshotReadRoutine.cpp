#include "Game/Module4/ScreenshotReadRoutine.h"

#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kRgb24 = 3;

void ReportFileError(const std::string& what, const std::string& path)
{
    LogString("Screenshot: " + what + " " + path + " failed");
}
} // namespace

std::string& ScreenshotReadRoutine::PictureFolder()
{
    static std::string folder;
    return folder;
}

std::string& ScreenshotReadRoutine::FilePath()
{
    static std::string path;
    return path;
}

std::string& ScreenshotReadRoutine::GalleryFolder()
{
    static std::string folder = "/sdcard/DCIM/Screenshots";
    return folder;
}

Ref<IEnumerator> ScreenshotReadRoutine::Create(Ref<String> fileName, Ref<String> logPath)
{
    co_yield System::New<ZorvoEngine::WaitForEndOfFrame>();
    const int32_t width = ZorvoEngine::Screen::get_width();
    const int32_t height = ZorvoEngine::Screen::get_height();
    Ref<ZorvoEngine::Texture2D> texture = System::New<ZorvoEngine::Texture2D>(width, height, kRgb24, false);
    texture->ReadPixels(ZorvoEngine::Rect::Make(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    const Ref<Array<uint8_t>> png = texture->EncodeToPNG();
    const std::string name = fileName ? fileName->ToUtf8() : std::string();
    // The name log: created or appended to.
    const std::string log = logPath ? logPath->ToUtf8() : std::string();
    {
        std::ofstream out(log, std::ios::app | std::ios::binary);
        if (out)
            out << name;
        if (!out)
            ReportFileError("writing the name log", log);
    }
    if (ZorvoEngine::Application::IsPlatform(ZorvoEngine::PlatformId::Android))
    {
        PictureFolder() = GalleryFolder();
        std::error_code ec;
        std::filesystem::create_directories(PictureFolder(), ec);
        if (ec)
            ReportFileError("making the folder", PictureFolder());
        FilePath() = PictureFolder() + "/" + name;
    }
    // The picture is written whole under a temporary name and renamed in: a run killed while writing
    // leaves the earlier picture, never half a PNG.
    if (!png || !WriteFileAtomically(FilePath(), png->Data(), static_cast<size_t>(png->GetLength())))
        ReportFileError("writing the picture", FilePath());
}
} // namespace Game
