#include "Runtime/GLES/TexturesGLES.h"

#include <algorithm>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

TextureGLES* FindTextureGLES(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    return map != nullptr ? reinterpret_cast<TextureGLES*>(map->Find(texture)) : nullptr;
}

TextureGLES* FindOrCreateTextureGLES(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || texture == 0)
        return nullptr;
    if (TextureGLES* record = reinterpret_cast<TextureGLES*>(map->Find(texture)))
        return record;
    TextureGLES* record = ZORVO_NEW(TextureGLES, kMemGfxDevice)();
    map->Insert(texture, reinterpret_cast<intptr_t>(record));
    return record;
}

void EraseTextureGLES(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr)
        return;
    if (TextureGLES* record = reinterpret_cast<TextureGLES*>(map->Find(texture)))
    {
        map->Erase(texture);
        ZORVO_DELETE(record, kMemGfxDevice);
    }
}

bool CheckCompressedFormatSupport(int format)
{
    if (format < 0 || format >= kGraphicsCapsTextureFormatCount || !IsCompressedTextureFormat(format) || gGraphicsCaps.supportsTextureFormat[format])
        return false;
    if (format >= 30 && format <= 33)
        ConsolePrintf("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= 10 && format <= 12)
        ConsolePrintf("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == 34)
        ConsolePrintf("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format >= 45 && format <= 47)
        ConsolePrintf("WARNING: ETC2 texture format is not supported, decompressing texture\n");
    else if (format == 35 || format == 36)
        ConsolePrintf("WARNING: ATC texture format is not supported, decompressing texture\n");
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
    return true;
}

int GetUploadTextureFormat(int format)
{
    const bool supported = format >= 0 && format < kGraphicsCapsTextureFormatCount && gGraphicsCaps.supportsTextureFormat[format];
    if (IsCompressedTextureFormat(format) && !supported)
        return kTexFormatRGBA32;
    switch (format)
    {
    case kTexFormatAlpha8:
        return gGraphicsCaps.gles.bgraMode != 2 && IsGfxLevelCore(gGraphicsCaps.gles.level) ? kTexFormatRGBA32 : format;
    case kTexFormatARGB4444: return kTexFormatRGBA4444;
    case kTexFormatARGB32: return kTexFormatRGBA32;
    case kTexFormatARGBFloat: return supported ? format : kTexFormatRGBA32;
    case kTexFormatBGR24: return kTexFormatRGB24;
    case kTexFormatBGRA32: return supported ? format : kTexFormatRGBA32;
    default: return format;
    }
}

namespace
{
int FullChainLength(int size)
{
    int levels = 1;
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

int MinimumLevelSize(int format, int dimension)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return dimension == 2 ? 8 : 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 16;
    if (format == kTexFormatETC_RGB4 || (format >= kTexFormatEAC_R && format <= kTexFormatETC2_RGBA8))
        return 4;
    return 1;
}

GLenum InternalFormatOf(const TextureFormatGLES& row, bool sRGB) { return sRGB ? row.srgbFormat : row.linearFormat; }

// One level of one face: into immutable storage with a sub-image call, else with an image call.
void UploadLevel(ApiGLES& api, GLenum target, int dimension, int format, bool sRGB, bool immutable, int level, int w,
                 int h, int d, const uint8_t* pixels, int64_t bytes)
{
    const TextureFormatGLES& row = api.translate.TextureFormat(format);
    const bool compressed = (row.flags & kTextureFormatCompressed) != 0;
    const GLenum internal = InternalFormatOf(row, sRGB);
    if (dimension == 3)
    {
        if (compressed)
        {
            if (immutable)
                api.glCompressedTexSubImage3D(target, level, 0, 0, 0, w, h, d, internal, GLsizei(bytes), pixels);
            else
                api.glCompressedTexImage3D(target, level, internal, w, h, d, 0, GLsizei(bytes), pixels);
        }
        else if (immutable)
            api.glTexSubImage3D(target, level, 0, 0, 0, w, h, d, row.externalFormat, row.type, pixels);
        else
            api.glTexImage3D(target, level, GLint(internal), w, h, d, 0, row.externalFormat, row.type, pixels);
        return;
    }
    if (compressed)
    {
        if (immutable)
            api.glCompressedTexSubImage2D(target, level, 0, 0, w, h, internal, GLsizei(bytes), pixels);
        else
            api.glCompressedTexImage2D(target, level, internal, w, h, 0, GLsizei(bytes), pixels);
    }
    else if (immutable)
        api.glTexSubImage2D(target, level, 0, 0, w, h, row.externalFormat, row.type, pixels);
    else
        api.glTexImage2D(target, level, GLint(internal), w, h, 0, row.externalFormat, row.type, pixels);
}
}

int AllocateTextureStorageGLES(ApiGLES& api, int dimension, GLenum internalFormat, int width, int height, int depth,
                               int mipCount)
{
    const GLenum target = api.translate.TextureTarget(dimension);
    if (target == kGLESInvalidEnum || api.glTexStorage2D == nullptr)
        return 0;
    int levels = std::max(mipCount, 1);
    if (levels >= 2)
    {
        // Block formats with a minimum level size stop before levels smaller than that.
        int format = 0;
        for (int f = 1; f < kTextureFormatRowCount && format == 0; ++f)
        {
            const TextureFormatGLES& row = api.translate.TextureFormat(f);
            if (row.linearFormat == internalFormat || row.srgbFormat == internalFormat)
                format = f;
        }
        const int minimum = MinimumLevelSize(format, dimension);
        if (minimum > 1)
            levels = std::max(1, levels - FullChainLength(minimum) + 1);
    }
    GLint immutable = GL_FALSE;
    api.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    if (immutable != GL_FALSE)
        return levels;
    if (dimension == 3)
        api.glTexStorage3D(target, levels, internalFormat, width, height, std::max(depth, 1));
    else
        api.glTexStorage2D(target, levels, internalFormat, width, height);
    if (gGraphicsCaps.gles.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return levels;
}

void CreateRenderTextureStorageGLES(ApiGLES& api, int dimension, GLenum internalFormat, int width, int height, int depth,
                                    bool mipMaps, int samples)
{
    const int levels = mipMaps ? ComputeMipLevelCount(width, height, dimension == 3 ? std::max(depth, 1) : 1) : 1;
    const GraphicsCapsGLES& g = gGraphicsCaps.gles;
    if (samples > 1 && dimension == 2 && g.hasMultisampleTexture && api.glTexStorage2DMultisample != nullptr)
    {
        api.glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, internalFormat, width, height, GL_TRUE);
        return;
    }
    const bool alpha = internalFormat == GL_ALPHA || internalFormat == GL_ALPHA8_EXT;
    if (g.hasTextureStorage && !alpha)
    {
        AllocateTextureStorageGLES(api, dimension, internalFormat, width, height, depth, levels);
        return;
    }
    // Mutable storage: the external format and type follow from the internal format.
    GLenum external = GL_RGBA, type = GL_UNSIGNED_BYTE;
    switch (internalFormat)
    {
    case GL_RGBA16F: type = g.level == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT; break;
    case GL_RGBA32F: type = GL_FLOAT; break;
    case GL_RGB565: external = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
    case GL_RGBA4: type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case GL_RGB5_A1: type = GL_UNSIGNED_SHORT_5_5_5_1; break;
    case GL_ALPHA: case GL_ALPHA8_EXT: external = GL_ALPHA; break;
    case GL_BGRA8_EXT: external = g.bgraMode == 1 ? GL_BGRA_EXT : GL_RGBA; break;
    default: break;
    }
    GLenum internal = g.level == kGfxLevelES2 ? external : internalFormat;
    if (internalFormat == GL_BGRA8_EXT && g.bgraMode == 1)
        internal = g.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT;
    if (dimension == 4)
        for (int face = 0; face < 6; ++face)
            api.glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GLint(internal), width, height, 0, external,
                             type, nullptr);
    else if (dimension == 3)
        api.glTexImage3D(GL_TEXTURE_3D, 0, GLint(internal), width, height, std::max(depth, 1), 0, external, type, nullptr);
    else
        api.glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, external, type, nullptr);
    if (mipMaps)
        api.glGenerateMipmap(api.translate.TextureTarget(dimension));
}

int64_t UploadTextureGLES(ApiGLES& api, GLuint texture, int dimension, int format, const uint8_t* data, int64_t dataSize,
                          int64_t faceDataSize, int width, int height, int depth, int mipCount, bool sRGB)
{
    const GLenum target = api.translate.TextureTarget(dimension);
    const TextureFormatGLES& sourceRow = api.translate.TextureFormat(format);
    if (target == kGLESInvalidEnum || sourceRow.linearFormat == kGLESInvalidEnum || width <= 0 || height <= 0)
        return 0;
    depth = dimension == 3 ? std::max(depth, 1) : 1;
    api.BindTexture(0, texture, target);

    const int uploadFormat = GetUploadTextureFormat(format);
    const bool decompress = CheckCompressedFormatSupport(format);
    const bool convert = !decompress && uploadFormat != format;
    // The swizzle that puts the channels in place applies to data uploaded in its own format.
    if (gGraphicsCaps.gles.bgraMode == 2 && uploadFormat == format &&
        (format == kTexFormatAlpha8 || format == kTexFormatBGR24 || format == kTexFormatAlphaLum16 || format == kTexFormatBGRA32))
    {
        GLenum swizzle[4];
        if (gl::Swizzle(int(sourceRow.swizzle), swizzle))
        {
            api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GLint(swizzle[0]));
            api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GLint(swizzle[1]));
            api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GLint(swizzle[2]));
            api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GLint(swizzle[3]));
        }
    }

    const TextureFormatGLES& uploadRow = api.translate.TextureFormat(uploadFormat);
    int levels = std::max(mipCount, 1);
    bool immutable = false;
    if (gGraphicsCaps.gles.hasTextureStorage && (uploadRow.flags & kTextureFormatImmutable) != 0)
    {
        levels = AllocateTextureStorageGLES(api, dimension, InternalFormatOf(uploadRow, sRGB), width, height, depth, levels);
        immutable = levels > 0;
        levels = std::min(levels, std::max(mipCount, 1));
    }

    std::vector<uint8_t> scratch;
    if (convert || decompress)
    {
        const int alignment = GetTextureFormatAlignment(uploadFormat);
        scratch.resize(size_t(ComputeImageSize(std::max(width, alignment), std::max(height, alignment), uploadFormat)) *
                       size_t(depth));
    }
    const int faces = dimension == 4 ? 6 : 1;
    int64_t total = 0;
    for (int face = 0; face < faces; ++face)
    {
        const GLenum faceTarget = dimension == 4 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
        int64_t offset = int64_t(face) * faceDataSize;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, width >> level);
            const int h = std::max(1, height >> level);
            const int d = std::max(1, depth >> level);
            const int64_t sourceBytes = ComputeImageSize(w, h, format) * d;
            const int64_t uploadBytes = ComputeImageSize(w, h, uploadFormat) * d;
            // Levels the data does not hold are left out (a null data pointer allocates them empty).
            if (data != nullptr && (offset < 0 || offset + sourceBytes > dataSize))
                break;
            const uint8_t* source = data != nullptr ? data + offset : nullptr;
            const uint8_t* pixels = source;
            if (source != nullptr && decompress)
            {
                if (!DecompressNativeTextureFormat(format, w, h, source, size_t(sourceBytes), w, h * d, scratch.data()))
                    break;
                pixels = scratch.data();
            }
            else if (source != nullptr && convert)
            {
                ImageDescriptor from = ImageView(format, w, h * d, int32_t(GetRowBytes(w, format)),
                                                 const_cast<uint8_t*>(source));
                ImageDescriptor to = ImageView(uploadFormat, w, h * d, int32_t(GetRowBytes(w, uploadFormat)),
                                               scratch.data());
                BlitImageDirect(to, from, 0);
                pixels = scratch.data();
            }
            if (pixels != nullptr || !immutable)
                UploadLevel(api, faceTarget, dimension, uploadFormat, sRGB, immutable, level, w, h, d, pixels, uploadBytes);
            total += uploadBytes;
            offset += sourceBytes;
        }
    }
    if (!immutable && gGraphicsCaps.gles.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return total;
}

void UploadTextureSubImageGLES(ApiGLES& api, GLuint texture, int format, const uint8_t* data, int64_t dataSize,
                               int mipLevel, int x, int y, int width, int height, bool)
{
    if (data == nullptr || width <= 0 || height <= 0 || IsCompressedTextureFormat(format))
        return;
    const int uploadFormat = GetUploadTextureFormat(format);
    const TextureFormatGLES& row = api.translate.TextureFormat(uploadFormat);
    if (row.externalFormat == kGLESInvalidEnum || ComputeImageSize(width, height, format) > dataSize)
        return;
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    if (uploadFormat == format)
    {
        api.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.externalFormat, row.type, data);
        return;
    }
    std::vector<uint8_t> scratch(size_t(ComputeImageSize(width, height, uploadFormat)));
    ImageDescriptor from = ImageView(format, width, height, int32_t(GetRowBytes(width, format)),
                                     const_cast<uint8_t*>(data));
    ImageDescriptor to = ImageView(uploadFormat, width, height, int32_t(GetRowBytes(width, uploadFormat)),
                                   scratch.data());
    BlitImageDirect(to, from, 0);
    api.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.externalFormat, row.type, scratch.data());
}
