#pragma once
// How the kit asks the engine for textures it fills (dynamic environment cube maps): an allocator
// that makes them, the texture handle it holds, and the updater it writes texels through.

#include <cstdint>

namespace Enlighten
{
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual uint8_t* GetFaceTexels(int32_t face) = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetSlicePitch() const = 0; // -1: faces are not slices of one block
    virtual int32_t GetMipCount() const = 0;
    virtual void Commit() = 0;
    virtual bool HasIdentifier(int32_t identifier) const = 0;

protected:
    virtual ~IGpuTextureUpdater() = default;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual IGpuTextureUpdater* GetUpdater() = 0;

protected:
    virtual ~IGpuTexture() = default;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    // Kinds this engine does not provide answer null.
    virtual IGpuTexture* CreateTexture2D(int32_t, int32_t, int32_t) { return nullptr; }
    virtual IGpuTexture* CreateTexture3D(int32_t, int32_t, int32_t, int32_t) { return nullptr; }
    virtual IGpuTexture* CreateCubeMap(int32_t faceSize, int32_t identifier) = 0;
    virtual IGpuTexture* CreateTextureArray(int32_t, int32_t, int32_t) { return nullptr; }
};
} // namespace Enlighten
