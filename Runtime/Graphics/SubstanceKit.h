#pragma once
// The procedural texture kit as the engine drives it: a context with registered callbacks, one handle
// per archive, memory-budget settings and the generated outputs. Every call answers 0 on success and a
// kit-defined nonzero code otherwise. The procedural-material module installs the kit's operations.

#include <cstddef>
#include <cstdint>

typedef void* SubstanceContext;
typedef void* SubstanceHandle;

constexpr uint32_t kSubstanceInterfaceVersion = 0x10004;

// Callback slots of the context.
enum SubstanceCallbackIndex
{
    kSubstanceCallbackOutputCompleted = 2,   // void (SubstanceHandle, uint32_t outputIndex)
    kSubstanceCallbackOutOfMemory = 3,       // void (SubstanceHandle, int memoryType)
    kSubstanceCallbackMalloc = 5,            // void* (size_t bytes, size_t alignment)
    kSubstanceCallbackFree = 6,              // void (void*)
    kSubstanceCallbackInputImageLock = 9,    // void (SubstanceHandle, uint32_t inputIndex, void* inputImage)
    kSubstanceCallbackInputImageUnlock = 10, // void* (void* inputImage)
};

struct SubstanceOutputDesc
{
    uint32_t uid;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t state;
};

// One generated output: the pixel buffer (allocated through the kit's allocation callback, so under
// the Substance label) and its description.
struct SubstanceTextureData
{
    void* buffer;
    uint32_t bytes;
    uint32_t format;
};
static_assert(sizeof(SubstanceTextureData) == 16, "output data is 16 bytes");

// The settings block pushed to a handle: bytes 4-35 the processor table (1 = do not use, 9 = use),
// the 64-bit memory budget at offset 72.
constexpr size_t kSubstanceSettingsSize = 112;
constexpr size_t kSubstanceSettingsProcessorTable = 4;
constexpr size_t kSubstanceSettingsBudget = 72;

struct SubstanceKit
{
    int (*contextInit)(SubstanceContext* context, void* userData, uint32_t version, int flags);
    int (*contextRelease)(SubstanceContext context);
    int (*setCallback)(SubstanceContext context, int index, void* function);
    int (*handleRelease)(SubstanceHandle handle);
    int (*pushSettings)(SubstanceHandle handle, int kind, const void* settings, void* reserved, int reservedCount);
    int (*applySettings)(SubstanceHandle handle, int kind);
    int (*getOutputDesc)(SubstanceHandle handle, uint32_t outputIndex, SubstanceOutputDesc* desc);
    int (*getOutputsByUID)(SubstanceHandle handle, int mode, uint32_t uid, int count, SubstanceTextureData* data);
};

const SubstanceKit* GetSubstanceKit();
void SetSubstanceKit(const SubstanceKit* kit);
