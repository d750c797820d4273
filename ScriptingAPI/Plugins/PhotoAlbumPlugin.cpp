#include "ScriptingAPI/Plugins/PhotoAlbumPlugin.h"

#include "Platform/PhotoAlbum/PhotoAlbum.h"

namespace ZorvoEngine
{
bool PhotoAlbumPlugin::SaveImageToPhotoAlbum(const System::Ref<System::String>& path)
{
    return path.Get() && album::SaveImageToPhotoAlbum(path->ToUtf8());
}
} // namespace ZorvoEngine
