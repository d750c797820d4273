#include "Platform/PhotoAlbum/PhotoAlbum.h"

#include "Platform/iOS/Folders.h"
#include "Runtime/Utilities/Log.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace album
{
namespace
{
constexpr const char* kPrefix = "IMG_";
constexpr const char* kSuffix = ".PNG";
// Larger pictures are refused (a screen capture is far below this).
constexpr size_t kMaxBytes = 64u << 20;
constexpr png_uint_32 kMaxSide = 16384;

struct Reader
{
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->bytes->size() - r->at < count)
        png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->at, count);
    r->at += count;
}

void Quiet(png_structp, png_const_charp) {}

int NumberOf(const std::string& name)
{
    if (name.size() != std::strlen(kPrefix) + 4 + std::strlen(kSuffix) || name.rfind(kPrefix, 0) != 0 ||
        name.substr(name.size() - std::strlen(kSuffix)) != kSuffix)
        return -1;
    int n = 0;
    for (size_t i = std::strlen(kPrefix); i < std::strlen(kPrefix) + 4; ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

bool WriteSynced(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
        {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
} // namespace

bool IsReadablePng(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Quiet, &Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    Reader reader{&bytes, 0};
    std::vector<unsigned char> row;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        png_error(png, "size");
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::string AlbumDirectory() { return ios::ApplicationHome() + "/Media/DCIM/100APPLE"; }

std::vector<std::string> Pictures()
{
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(AlbumDirectory(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (const int n = NumberOf(name); n >= 0)
            found.emplace_back(n, entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

bool SaveImageToPhotoAlbum(const std::string& path, std::string* addedPath)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec) || size > kMaxBytes)
    {
        LogString("PhotoAlbum: no picture to save at " + path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        LogString("PhotoAlbum: cannot read " + path);
        return false;
    }
    if (!IsReadablePng(bytes))
    {
        LogString("PhotoAlbum: " + path + " is not a readable PNG picture");
        return false;
    }
    const std::string folder = AlbumDirectory();
    if (!ios::EnsureDirectory(folder))
    {
        LogString("PhotoAlbum: cannot create " + folder);
        return false;
    }
    const std::vector<std::string> pictures = Pictures();
    const int next = pictures.empty() ? 1 : NumberOf(std::filesystem::path(pictures.back()).filename().string()) + 1;
    if (next > 9999)
    {
        LogString("PhotoAlbum: the album is full");
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d%s", kPrefix, next, kSuffix);
    const std::string target = folder + "/" + name;
    const std::string temporary = folder + "/." + name + ".tmp";
    if (!WriteSynced(temporary, bytes) || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::filesystem::remove(temporary, ec);
        LogString("PhotoAlbum: cannot write " + target);
        return false;
    }
    if (addedPath)
        *addedPath = target;
    return true;
}
} // namespace album
