#pragma once
// One Metal shader stage, compiled from its shading-language source into a library of its own on
// the Metal device, with its entry function "xlatMtlMain". A bound program writes its stage's values
// into the stage's area of the current constant block and binds its textures.

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Graphics/GpuProgram.h"

class GfxDeviceMetal;
namespace mtl
{
class Device;
class Function;
class Library;
}

// Compiles Metal shading-language source on the device; null when Metal refuses it. Errors and
// warnings are logged (description, reason, then the source line by line); a library that comes
// with warnings is used.
std::shared_ptr<mtl::Library> CompileMetalLibrary(mtl::Device& device, const std::string& source);

class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr int32_t kProgramKindMetal = 2;

    // stage: 1 vertex, 2 fragment.
    explicit GpuProgramMetal(int stage);
    // From the text the shader system delivers: an 8-character tag ("metal_vs" for a vertex program,
    // anything else a fragment program) and the source. Always a program; one that did not compile
    // or has no entry function is marked not supported.
    static GpuProgramMetal* Create(mtl::Device& device, const std::string& text);

    const uint8_t* ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* valueBuffer) override { return valueBuffer; }

    // The value buffer holds, front to back, the loose values, every constant buffer's values
    // (vectors 16 bytes, matrices a count and that many floats) and one 12-byte texture record per
    // texture parameter. The first constant buffer's values are written, converted to each
    // parameter's type, at their offsets in the stage's area; writes that would leave the area are
    // dropped. Then the textures are bound.
    void WriteParameters(GfxDeviceMetal& device, const GpuProgramParameters& params, const uint8_t* valueBuffer) const;

    int GetStage() const { return m_Stage; }
    const std::shared_ptr<mtl::Function>& GetEntryFunction() const { return m_EntryFunction; }
    std::string label;

private:
    int m_Stage;
    std::shared_ptr<mtl::Function> m_EntryFunction;
};
