#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
const char* const kResolveKernelText =
    "#version 310 es\nlayout(local_size_x = 1) in;\n"
    "layout(std140, binding = 2) uniform Params { vec4 tint; mat4 xform; };\n"
    "layout(std430, binding = 5) buffer Data { float values[]; };\n"
    "layout(rgba8, binding = 3) writeonly uniform highp image2D Result;\n"
    "uniform highp sampler2D Source;\nuniform int count;\n"
    "void main() { vec4 c = texture(Source, vec2(0.5)) * tint * xform[0].x;\n"
    "  imageStore(Result, ivec2(0), c); values[0] = float(count); }\n";

class ComputeResolve : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        InstallGfxShaderDevice();
    }
    void TearDown() override
    {
        RemoveGfxShaderDevice();
        GLESDeviceTest::TearDown();
    }
    static std::string NameOf(const StoredPropertyName& name) { return FastPropertyName::GetName(name.index); }
};
}

TEST_F(ComputeResolve, KernelListsComeFromWhatTheProgramDeclares)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    const std::string text = kResolveKernelText;
    void* program = device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_NE(program, nullptr);

    ComputeShaderKernel kernel;
    ComputeShaderResource stale;
    stale.name.index = PropertyNameToIndex("Stale");
    kernel.textures.push_back(stale);
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> loose;
    device.ResolveComputeProgramResources(program, kernel, cbs, loose, false);

    ASSERT_EQ(kernel.cbs.size(), 1u);
    EXPECT_EQ(NameOf(kernel.cbs[0].name), "Params");
    EXPECT_EQ(kernel.cbs[0].bindPoint, 2);
    ASSERT_EQ(cbs.size(), 1u);
    EXPECT_EQ(cbs[0].byteSize, 80);
    ASSERT_EQ(cbs[0].params.size(), 2u);
    EXPECT_EQ(NameOf(cbs[0].params[1].name), "xform");
    EXPECT_EQ(cbs[0].params[1].offset, 16);
    EXPECT_EQ(cbs[0].params[1].rowCount, 4);
    EXPECT_EQ(cbs[0].params[1].colCount, 4);
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(NameOf(loose[0].name), "count");
    EXPECT_EQ(loose[0].type, 1);
    EXPECT_GE(loose[0].offset, 0) << "the uniform's location";
    ASSERT_EQ(kernel.textures.size(), 1u) << "the loaded list is replaced";
    EXPECT_EQ(NameOf(kernel.textures[0].name), "Source");
    ASSERT_EQ(kernel.builtinSamplers.size(), 1u);
    EXPECT_EQ(kernel.builtinSamplers[0].sampler, 4);
    ASSERT_EQ(kernel.inBuffers.size(), 1u);
    EXPECT_EQ(NameOf(kernel.inBuffers[0].name), "Data");
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 5);
    ASSERT_EQ(kernel.outBuffers.size(), 1u);
    EXPECT_EQ(NameOf(kernel.outBuffers[0].name), "Result");
    EXPECT_EQ(kernel.outBuffers[0].bindPoint, 3);

    // Resolved lists keep their entries and take the program's bindings; a texture the program does
    // not sample is dropped with its sampler entry; the constant buffer is found again, not added.
    kernel.inBuffers[0].bindPoint = 9;
    kernel.textures[0].generatedName.index = PropertyNameToIndex("Source");
    kernel.textures[0].bindPoint = 0x50000;
    ComputeShaderResource gone;
    gone.generatedName.index = PropertyNameToIndex("NotInTheProgram");
    kernel.textures.push_back(gone);
    kernel.builtinSamplers.push_back(ComputeShaderBuiltinSampler());
    loose.clear();
    device.ResolveComputeProgramResources(program, kernel, cbs, loose, true);
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 5);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.builtinSamplers.size(), 1u);
    EXPECT_EQ(kernel.textures[0].bindPoint & ~0xFFFF, 0x50000) << "only the unit bits change";
    EXPECT_EQ(cbs.size(), 1u);
    EXPECT_EQ(kernel.cbs.size(), 1u);

    // Without a program nothing is known and the lists stay as they are.
    device.ResolveComputeProgramResources(nullptr, kernel, cbs, loose, false);
    EXPECT_EQ(kernel.inBuffers.size(), 1u);
    device.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
}
