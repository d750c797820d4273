#pragma once
// Texture caches that let a render target or a video frame live in a pixel buffer the GPU reads as
// a texture, for the rendering API in use. With OpenGL ES (a context current) a cache makes 2D
// textures from BGRA pixel buffers (mtl::PixelBuffer with its bytes); a released texture is deleted
// when its cache is next flushed or released.

#include <cstdint>

void* CreateCVTextureCache();
void FlushCVTextureCache(void* cache);
void* CreateTextureFromCVTextureCache(void* cache, void* image, unsigned width, unsigned height);
unsigned GetGLTextureFromCVTextureCache(void* texture);
void* GetMetalTextureFromCVTextureCache(void* texture);
uintptr_t GetTextureFromCVTextureCache(void* texture);
void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height);
void* CreateReadableTargetFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer);
bool IsCVTextureFlipped(void* texture);
// Releases what the functions above made.
void ReleaseCVTextureCache(void* cache);
void ReleaseCVTexture(void* texture);
void ReleasePixelBuffer(void* pixelBuffer);
