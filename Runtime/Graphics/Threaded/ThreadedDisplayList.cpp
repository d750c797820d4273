#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"

ThreadedDisplayList::ThreadedDisplayList(const void* commands, size_t size, bool restoreShaders, const uint8_t* stageActive,
                                         int stencilRefBits)
    : m_Commands((const uint8_t*)commands, (const uint8_t*)commands + size), m_RestoreShaders(restoreShaders),
      m_StencilRefBits(stencilRefBits)
{
    std::memcpy(m_ShaderStages, stageActive, sizeof(m_ShaderStages));
}

ThreadedDisplayList::ThreadedDisplayList(const void* commands, size_t size, const DisplayListPatchArrays& patches,
                                         const Quillon::PropertySheet* recordedSheet, bool restoreShaders,
                                         const uint8_t* stageActive, int stencilRefBits)
    : ThreadedDisplayList(commands, size, restoreShaders, stageActive, stencilRefBits)
{
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
        m_Patches[kind] = patches[kind];
    m_RecordedSheet = recordedSheet;
}

void ThreadedDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ThreadedDisplayList* self = this;
        ZORVO_DELETE(self, kMemGfxDevice);
    }
}

size_t ThreadedDisplayList::PatchValueSize(int kind)
{
    static const size_t kSizes[kDisplayListPatchKindCount] = {4, 16, 64, 12, 4};
    return kind >= 0 && kind < kDisplayListPatchKindCount ? kSizes[kind] : 0;
}

void ThreadedDisplayList::GetPatchValue(int kind, const DisplayListPatch& patch, const Quillon::PropertySheet* sheet,
                                        uint8_t* out) const
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const size_t size = PatchValueSize(kind);
    std::memset(out, 0, size);
    if (kind == kDisplayListPatchMatrix)
        std::memcpy(out, kIdentity, sizeof(kIdentity));
    const uint32_t name = uint32_t(patch.nameId);
    const bool builtin = name >= kDisplayListBuiltinNameBit && name != 0xFFFFFFFFu && kind != kDisplayListPatchInteger;
    const uint32_t index = name & 0x3FFFFFFFu;
    // The cached offset belongs to the recording's sheet; it is never read from another one.
    const bool cachedUsable = sheet != nullptr && sheet == m_RecordedSheet && patch.cachedOffset >= 0 &&
                              size_t(patch.cachedOffset) + size <= sheet->GetValueBytes();
    const Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    Quillon::BuiltinParamValues& builtins = Quillon::GetBuiltinParamValues();
    switch (kind)
    {
    case kDisplayListPatchFloat:
    case kDisplayListPatchVector:
    {
        const size_t count = kind == kDisplayListPatchFloat ? 4 : 16;
        if (builtin)
        {
            if (index < Quillon::BuiltinParamValues::kVectorCount && builtins.vectors != nullptr)
                std::memcpy(out, builtins.vectors[index], count);
        }
        else if (cachedUsable)
            std::memcpy(out, sheet->GetVectorAt(patch.cachedOffset), count);
        else if (kind == kDisplayListPatchFloat)
        {
            const float value = Quillon::GetFloatProperty(sheet, globals, patch.nameId);
            std::memcpy(out, &value, 4);
        }
        else if (const float* value = Quillon::GetVectorProperty(sheet, globals, patch.nameId))
            std::memcpy(out, value, 16);
        break;
    }
    case kDisplayListPatchMatrix:
        if (builtin)
        {
            if (index < Quillon::BuiltinParamValues::kMatrixCount && builtins.matrices != nullptr)
                std::memcpy(out, builtins.matrices[index], 64);
        }
        else if (cachedUsable)
            std::memcpy(out, sheet->GetVectorAt(patch.cachedOffset), 64);
        else if (const float* value = Quillon::GetMatrixProperty(sheet, globals, patch.nameId))
            std::memcpy(out, value, 64);
        break;
    case kDisplayListPatchTexture:
    {
        // Never looked up by name: the texture of the recording's sheet slot or of the built-in entry.
        const Quillon::TexEnv* env = nullptr;
        if (builtin)
            env = index < uint32_t(Quillon::BuiltinParamValues::kTextureCount) ? &builtins.textures[index] : nullptr;
        else if (sheet != nullptr && sheet == m_RecordedSheet && patch.cachedOffset >= 0 &&
                 size_t(patch.cachedOffset) + sizeof(Quillon::PropertyTextureValue) <= sheet->GetValueBytes())
            env = sheet->GetTextureAt(patch.cachedOffset)->texEnv;
        if (env != nullptr)
        {
            const int32_t binding[3] = {patch.extra[0], patch.extra[1],
                                        env->effectiveTextureID != 0 ? env->effectiveTextureID : env->textureID};
            std::memcpy(out, binding, sizeof(binding));
        }
        break;
    }
    case kDisplayListPatchInteger:
        if (cachedUsable)
        {
            const uint32_t value = sheet->GetBufferAt(patch.cachedOffset);
            std::memcpy(out, &value, 4);
        }
        else if (const uint32_t* value = Quillon::GetBufferProperty(sheet, globals, patch.nameId))
            std::memcpy(out, value, 4);
        break;
    default:
        break;
    }
}

void ThreadedDisplayList::ApplyPatches(const Quillon::PropertySheet* sheet)
{
    uint8_t value[64];
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        const size_t size = PatchValueSize(kind);
        for (const DisplayListPatch& patch : m_Patches[kind])
        {
            if (patch.destination < 0 || uint64_t(patch.destination) + size > m_Commands.size())
                continue;
            GetPatchValue(kind, patch, sheet, value);
            std::memcpy(m_Commands.data() + patch.destination, value, size);
        }
    }
}

void ThreadedDisplayList::Call(GfxDeviceClient& client, const Quillon::PropertySheet* sheet)
{
    if (client.IsSerializing())
        client.WriteCallDisplayList(this, sheet);
    else if (client.GetWorker() != nullptr)
    {
        ApplyPatches(sheet);
        client.GetWorker()->PlayDisplayListNow(this);
    }
    if (m_RestoreShaders)
        client.RestoreShaderStageFlags(m_ShaderStages);
    client.SetStencilRefBits(m_StencilRefBits);
}
