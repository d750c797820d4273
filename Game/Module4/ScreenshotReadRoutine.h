#pragma once
// The screenshot routine of the platforms whose engine cannot write a screenshot itself: it waits
// for the end of the frame, reads the screen into a 24-bit texture, appends the picture's name to
// the name log (the persistent data path and the file name), and on Android writes the PNG into
// the gallery folder; elsewhere into the file path setting.

#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <string>

namespace Game
{
class ScreenshotReadRoutine
{
public:

    // The screenshot class's settings: the picture folder (set to the gallery folder on Android)
    // and the file the PNG is written to.
    static std::string& PictureFolder();
    static std::string& FilePath();
    // The device's public pictures folder.
    static std::string& GalleryFolder();

    // fileName: the picture's name; logPath: the name log's path.
    static System::Ref<System::IEnumerator> Create(System::Ref<System::String> fileName, System::Ref<System::String> logPath);
};
} // namespace Game
