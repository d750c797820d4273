#pragma once
// A picture of the screen named after the login account, kept in the persistent data folder (and
// on iOS passed on to the photo album), so that a player keeps the credentials the role creation
// window shows.

#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <functional>
#include <string>

namespace Game
{
class ScreenshotUtil
{
public:
    static constexpr const char16_t* kFileFormat = u"Account_{0}.png";
    // How long the album copy waits for the capture to be written, polling every 0.1 s.
    static constexpr float kWriteWaitSeconds = 5.0f;

    // The account reduced to a plain file-name part: path separators, NUL, control characters,
    // the characters file names do not allow and ".." are dropped. Empty when nothing is left.
    static System::Ref<System::String> FileNamePart(const System::Ref<System::String>& account);
    // Empty when the account gives no name.
    static System::Ref<System::String> GetFileName();
    static System::Ref<System::String> GetFilePath();
    static void TakeScreenshot();
    // Hands the file to the shell's photo album.
    static void SaveToAlbum(const System::Ref<System::String>& path);
    // Replaces the device's photo album (null: the device's album again).
    static void SetAlbumWriter(std::function<bool(const std::string& path)> writer);
    static System::Ref<System::IEnumerator> CreateIosRoutine(System::Ref<System::String> fileName,
                                                             System::Ref<System::String> path);
};
} // namespace Game
