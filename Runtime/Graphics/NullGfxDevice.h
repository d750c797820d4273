#pragma once
// The device the engine draws with when there is no display: always valid, its frame always begun,
// nothing is drawn and nothing can be read back. It counts the frames it presents.

#include "Runtime/Graphics/GfxDevice.h"

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice() : GfxDevice(RendererNull) {}

    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }

    bool IsInsideFrame() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override { ++m_PresentedFrames; }
    void FinishRendering() override {}
    bool IsValidState() override { return true; }

    bool ReadbackImage(int, int, int, int, uint8_t*) override { return false; }

    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames; }

private:
    bool m_SRGBWrite = false;
    uint64_t m_PresentedFrames = 0;
};
