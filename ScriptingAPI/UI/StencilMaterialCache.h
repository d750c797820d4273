#pragma once
// Stencil variants of UI materials, shared by reference count: all graphics masked at the same
// depth with the same base material use one material.

#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class Material;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
struct StencilMaterialCache
{
    // The base material itself when no variant is needed (stencil 0 and all colour channels, a dead
    // base) or when the base material lacks a stencil property (logged).
    static Ref<Material> Acquire(const Ref<Material>& baseMaterial, int32_t stencilId, int32_t operation,
                                 int32_t compareFunction, int32_t colourMask, int32_t readMask, int32_t writeMask);
    static Ref<Material> Acquire(const Ref<Material>& baseMaterial, int32_t stencilId, int32_t operation,
                                 int32_t compareFunction, int32_t colourMask)
    {
        return Acquire(baseMaterial, stencilId, operation, compareFunction, colourMask, 255, 255);
    }
    static Ref<Material> Acquire(const Ref<Material>&, int32_t) { return nullptr; }
    static void Release(const Ref<Material>& material);
    static void ClearAll();
    // Entries alive (for tests).
    static int32_t EntryCount();
    static int32_t ReferenceCountOf(const Ref<Material>& variant);
};

// Destroys engine objects the UI made: at the end of the frame in the player.
struct UIObjectDisposal
{
    static void Destroy(const Ref<Object>& object);
    static void DestroyImmediate(const Ref<Object>& object);
};
} // namespace ZorvoEngine::UI
