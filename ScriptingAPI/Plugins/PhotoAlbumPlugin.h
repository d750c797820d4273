#pragma once
// The shell's photo-album function as script code calls it.

#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
struct PhotoAlbumPlugin
{
    // Loads the picture at the path (UTF-8) and adds it to the device's photo album; false when
    // it was refused (logged by the album).
    static bool SaveImageToPhotoAlbum(const System::Ref<System::String>& path);
};
} // namespace ZorvoEngine
