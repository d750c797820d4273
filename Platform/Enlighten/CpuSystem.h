#pragma once
// A radiosity system as the kit's CPU solver sees it: the memory of each of its outputs (placed by
// the engine before the kit writes), the row pitch of that memory and the flags of outputs the kit
// wrote, committed after each solve.

#include <cstdint>
#include <new>

#include "Platform/Enlighten/KitWorker.h"

namespace Enlighten
{
class CpuSystem : public BaseSystem
{
public:
    static constexpr int kOutputCount = 5;
    // Made and freed through the kit allocator.
    template<class T>
    static T* Create()
    {
        void* memory = Geo::GeoAlloc(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), "CpuSystem");
        return memory != nullptr ? new (memory) T() : nullptr;
    }
    void Release()
    {
        this->~CpuSystem();
        Geo::GeoFree(this);
    }

    virtual void PlaceOutput(int32_t outputIndex) = 0;
    virtual uint8_t* GetOutputTexels(int32_t outputIndex) const = 0;
    virtual int32_t GetOutputPitch(int32_t outputIndex) const = 0;
    virtual void SetOutputDirty(int32_t outputIndex, bool dirty)
    {
        if (outputIndex >= 0 && outputIndex < kOutputCount)
            m_OutputDirty[outputIndex] = dirty;
    }
    bool IsOutputDirty(int32_t outputIndex) const { return outputIndex >= 0 && outputIndex < kOutputCount && m_OutputDirty[outputIndex]; }
    virtual void CommitOutputs() = 0;

    // The core's output size, set by the update manager before the outputs are placed.
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;

protected:
    bool m_OutputDirty[kOutputCount] = {};
};
} // namespace Enlighten
