#pragma once
// The screenshot tests' files: a folder of their own that the engine's screenshot writer stores into
// (the documents folder while it is in use), and a written PNG file read back as RGB.
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TestFolders.h"

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ScreenshotFiles
{
// The folder the documents query answers while a test's shots are written.
inline std::string& Folder()
{
    static std::string folder;
    return folder;
}
inline std::string FolderQuery() { return Folder(); }

// A new test folder as the documents folder, with the engine's file system made for the writer when
// there is none; Release gives both back (the folder itself stays for the test to read and remove).
class InUse
{
public:
    explicit InUse(const char* pattern)
    {
        Folder() = NewTestFolder(pattern);
        m_OwnFileSystem = GetFileSystemPointer() == nullptr;
        if (m_OwnFileSystem)
            CreateFileSystem();
        SetDocumentsDirectoryQuery(&FolderQuery);
    }
    void Release()
    {
        if (m_Released)
            return;
        m_Released = true;
        SetDocumentsDirectoryQuery(nullptr);
        if (m_OwnFileSystem)
            DestroyFileSystem();
    }
    ~InUse() { Release(); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    bool m_OwnFileSystem = false;
    bool m_Released = false;
};

// A PNG file read back: ok when it could be read, its size, whether it was stored with alpha and in
// colour, and its pixels as RGB rows from the top.
struct PngFile
{
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false, isColor = false;
    std::vector<uint8_t> rgb;

    const uint8_t* Pixel(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

inline PngFile ReadPng(const std::string& path)
{
    PngFile file;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return file;
    file.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    file.isColor = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    image.format = PNG_FORMAT_RGB;
    file.rgb.resize(PNG_IMAGE_SIZE(image));
    file.width = int(image.width);
    file.height = int(image.height);
    file.ok = png_image_finish_read(&image, nullptr, file.rgb.data(), 0, nullptr) != 0;
    return file;
}

// The PNG file of that name in the folder, read back; the folder is removed.
inline PngFile TakeFromFolder(const std::string& name)
{
    PngFile file = ReadPng(Folder() + "/" + name);
    std::filesystem::remove_all(Folder());
    return file;
}
} // namespace ScreenshotFiles
