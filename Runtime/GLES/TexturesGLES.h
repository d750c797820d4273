#pragma once
// Textures of the OpenGL ES device: the record behind each texture id, storage allocation, and the
// upload of 2D, volume and cube data with conversion of formats the GPU cannot sample and
// decompression of block formats it does not support.

#include <cstdint>

class ApiGLES;
typedef unsigned int GLuint;
typedef unsigned int GLenum;
typedef uint32_t TextureID;

// What the texture-id map holds for a texture of this device.
struct TextureGLES
{
    GLuint name = 0;
    // Frame-independent time of the last compute write (0 never), compared with barrier times.
    uint64_t computeWriteTime = 0;
    // 2 2D, 3 volume, 4 cube.
    int32_t dimension = 2;
    // The GL target the name was created for (a multisampled 2D texture differs from its dimension).
    GLenum target = 0;
    // What the last upload allocated: immutable storage of another shape needs a new GL name.
    int32_t width = 0, height = 0, depth = 0, format = -1, mipCount = 0;
    // GL internal format of a render texture's storage (0 for uploaded textures).
    GLenum internalFormat = 0;
};

// The record of a texture id, or null.
TextureGLES* FindTextureGLES(TextureID texture);
// The record of a texture id, created (GL name 0, dimension 2) when missing; null without a map.
TextureGLES* FindOrCreateTextureGLES(TextureID texture);
// Erases and frees the record (the GL texture is not deleted).
void EraseTextureGLES(TextureID texture);

// The format actually given to GL for a texture format.
int GetUploadTextureFormat(int format);
// True when the format is a block format the device cannot sample (the upload decompresses it);
// prints the format's warning.
bool CheckCompressedFormatSupport(int format);

// Immutable storage of a level count (trimmed for block formats with a minimum size); answers the
// levels allocated.
int AllocateTextureStorageGLES(ApiGLES& api, int dimension, GLenum internalFormat, int width, int height, int depth,
                               int mipCount);
// Storage of a render texture without data.
void CreateRenderTextureStorageGLES(ApiGLES& api, int dimension, GLenum internalFormat, int width, int height, int depth,
                                    bool mipMaps, int samples);

// Uploads data holding every face (faceDataSize apart) and level of a texture, bounded by dataSize:
// levels the data does not hold are not uploaded. Answers the bytes uploaded in the upload format.
int64_t UploadTextureGLES(ApiGLES& api, GLuint texture, int dimension, int format, const uint8_t* data, int64_t dataSize,
                          int64_t faceDataSize, int width, int height, int depth, int mipCount, bool sRGB);
// A region of one 2D level.
void UploadTextureSubImageGLES(ApiGLES& api, GLuint texture, int format, const uint8_t* data, int64_t dataSize,
                               int mipLevel, int x, int y, int width, int height, bool sRGB);
