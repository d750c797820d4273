#pragma once
// One Metal shader stage. Compiling its source needs the platform's Metal compiler, which this
// build does not have, so programs are not created from text here; what a bound program does with
// its stage's values is: it writes them into the stage's area of the current constant block and
// binds its textures.

#include <cstdint>
#include <string>

#include "Runtime/Graphics/GpuProgram.h"

class GfxDeviceMetal;

class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr int32_t kProgramKindMetal = 2;

    // stage: 1 vertex, 2 fragment.
    explicit GpuProgramMetal(int stage);

    const uint8_t* ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* valueBuffer) override { return valueBuffer; }

    // The value buffer holds, front to back, the loose values, every constant buffer's values
    // (vectors 16 bytes, matrices a count and that many floats) and one 12-byte texture record per
    // texture parameter. The first constant buffer's values are written, converted to each
    // parameter's type, at their offsets in the stage's area; writes that would leave the area are
    // dropped. Then the textures are bound.
    void WriteParameters(GfxDeviceMetal& device, const GpuProgramParameters& params, const uint8_t* valueBuffer) const;

    int GetStage() const { return m_Stage; }
    std::string label;

private:
    int m_Stage;
};
