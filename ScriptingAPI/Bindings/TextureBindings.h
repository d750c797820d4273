#pragma once
// The native side of the texture and render-texture calls that script code makes: sizes, sampling
// settings and the description of render textures made from script.

#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class Texture : public Object
{
    ZORVO_CLASS(Texture, Object)

    int32_t get_width();
    int32_t get_height();
    void set_filterMode(int32_t mode);
    void set_wrapMode(int32_t mode);
};

// A render texture made by script code: the engine object constructor, then a native texture of the
// description (depth in bits; colour format 7 is the device default).
class RenderTexture : public Texture
{
    ZORVO_CLASS(RenderTexture, Texture)

    void Ctor(int32_t width, int32_t height, int32_t depth);
    void Ctor(int32_t width, int32_t height, int32_t depth, int32_t format);
    // readWrite: 0 as the project's colour space (sRGB when linear), 1 linear, 2 sRGB.
    void Ctor(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite);
    int32_t get_width();
    int32_t get_height();
    void set_depth(int32_t bits);
    void set_format(int32_t format);
};

void RegisterTextureInternalCalls();
} // namespace ZorvoEngine
