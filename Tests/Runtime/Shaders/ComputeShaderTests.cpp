#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Tests/Runtime/Shaders/AcceptingShaderDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
// Hands out numbered programs and buffers and records what was created and destroyed.
class ComputeDevice : public AcceptingShaderDevice
{
public:
    int renderer = 11;
    int programs = 0, destroyedPrograms = 0, bufferSets = 0, destroyedBuffers = 0;
    std::vector<int32_t> lastSizes;
    ComputeDevice() { caps.glLevel = 3; }
    int GetRenderer() const override { return renderer; }
    Quillon::ShaderGpuProgram* CreateGpuProgram(const std::string&, const std::string&) override { return nullptr; }
    void DestroyGpuProgram(Quillon::ShaderGpuProgram*) override {}
    void* CreateComputeProgram(const uint8_t*, size_t) override { return reinterpret_cast<void*>(uintptr_t(++programs)); }
    void ResolveComputeProgramResources(void*, ComputeShaderKernel&, std::vector<ComputeShaderCB>& cbs,
                                        std::vector<ComputeShaderParam>&, bool) override
    {
        // The GL device reports the constant buffers from the program.
        if (cbs.empty())
            for (int size : {16, 64, 12})
            {
                ComputeShaderCB cb;
                cb.name.index = PropertyNameToIndex(("cb" + std::to_string(size)).c_str());
                cb.byteSize = size;
                cbs.push_back(cb);
            }
    }
    void CreateComputeConstantBuffers(int count, const int32_t* sizes, void** handles) override
    {
        ++bufferSets;
        lastSizes.assign(sizes, sizes + count);
        for (int i = 0; i < count; ++i)
            handles[i] = reinterpret_cast<void*>(uintptr_t(i + 1));
    }
    void DestroyComputeProgram(void*& program) override
    {
        if (program != nullptr)
            ++destroyedPrograms;
        program = nullptr;
    }
    void DestroyComputeConstantBuffers(int count, void** handles) override
    {
        destroyedBuffers += count;
        for (int i = 0; i < count; ++i)
            handles[i] = nullptr;
    }
};

ComputeShaderVariant Variant(int renderer, int level)
{
    ComputeShaderVariant v;
    v.targetRenderer = renderer;
    v.targetLevel = level;
    return v;
}

class ComputeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override { Quillon::SetShaderDevice(&device); }
    void TearDown() override
    {
        for (Object* o : objects)
            DeleteObject(o);
        Quillon::SetShaderDevice(nullptr);
    }
    ComputeShader* Make()
    {
        auto* c = static_cast<ComputeShader*>(ProduceObject(ClassID_ComputeShader, 0, kMemBaseObject, 0));
        objects.push_back(c);
        return c;
    }
    ComputeDevice device;
    std::vector<Object*> objects;
};

TEST_F(ComputeShaderTest, VariantChoice)
{
    ComputeShader* c = Make();
    c->GetVariants() = {Variant(11, 3), Variant(11, 2)};
    device.caps.glLevel = 4;
    EXPECT_EQ(c->GetCompatibleVariant().targetLevel, 3);
    device.caps.glLevel = 2;
    EXPECT_EQ(&c->GetCompatibleVariant(), &c->GetVariants()[1]);
    device.caps.glLevel = 1;
    EXPECT_EQ(c->GetCompatibleVariant().targetLevel, 1);
    EXPECT_EQ(c->GetVariants().size(), 3u);

    ComputeShader* twice = Make();
    twice->GetVariants() = {Variant(11, 2), Variant(11, 2), Variant(11, 7)};
    device.caps.glLevel = 3;
    EXPECT_EQ(&twice->GetCompatibleVariant(), &twice->GetVariants()[0]);

    ComputeShader* metal = Make();
    metal->GetVariants() = {Variant(16, 0), Variant(16, 5)};
    device.renderer = 16;
    EXPECT_EQ(&metal->GetCompatibleVariant(), &metal->GetVariants()[0]);
}

TEST_F(ComputeShaderTest, KernelsTablesAndConstantBuffers)
{
    ComputeShader* c = Make();
    ComputeShaderVariant v = Variant(11, 3);
    ComputeShaderKernel k;
    k.name.index = PropertyNameToIndex("CSMain");
    k.code = {'x'};
    ComputeShaderResource r;
    r.name.index = PropertyNameToIndex("cb12");
    r.bindPoint = 7;
    k.cbs.push_back(r);
    r.name.index = PropertyNameToIndex("cb16");
    r.bindPoint = 2;
    k.cbs.push_back(r);
    r.name.index = PropertyNameToIndex("nowhere");
    k.cbs.push_back(r);
    ComputeShaderBuiltinSampler s;
    s.sampler = 3;
    s.bindPoint = 1;
    k.builtinSamplers.push_back(s);
    for (int i = 0; i < 20; ++i)
        k.textures.push_back(r);
    v.kernels.push_back(k);
    ComputeShaderCB stale;
    stale.byteSize = 999;
    v.constantBuffers.push_back(stale);
    c->GetVariants() = {v};

    LogCapture log;
    c->PostLoad(0);
    ASSERT_EQ(c->GetKernelCount(), 1);
    const ComputeKernelBindings& b = c->GetKernel(0);
    EXPECT_NE(b.program, nullptr);
    EXPECT_EQ(b.cbBindPoints[0], 2); // cb16 is the variant's first buffer
    EXPECT_EQ(b.cbBindPoints[2], 7);
    EXPECT_EQ(b.cbBindPoints[1], -1);
    EXPECT_EQ(b.builtinSamplers[0], 1u | (3u << 16));
    EXPECT_EQ(c->GetConstantBufferOffsets()[1], 16);
    EXPECT_EQ(c->GetConstantBufferOffsets()[2], 80);
    EXPECT_EQ(c->GetConstantBufferTotalSize(), 92);
    EXPECT_EQ(device.lastSizes, (std::vector<int32_t>{16, 64, 12}));
    EXPECT_EQ(log.Size(), 1u); // 20 textures: the table keeps 16 and says so once

    c->PostLoad(0);
    EXPECT_EQ(device.destroyedPrograms, 1);
    EXPECT_EQ(device.destroyedBuffers, 3);
    EXPECT_EQ(device.programs, 2);

    // Below OpenGL ES 3.1 no compute program is made; the tables are filled all the same.
    device.caps.glLevel = 2;
    ComputeShader* old = Make();
    ComputeShaderVariant v2 = Variant(11, 2);
    v2.kernels.push_back(k);
    old->GetVariants() = {v2};
    old->PostLoad(0);
    EXPECT_EQ(old->GetKernel(0).program, nullptr);
    EXPECT_EQ(old->GetKernel(0).builtinSamplers[0], 1u | (3u << 16));
}

TEST_F(ComputeShaderTest, StoredFormRoundTrip)
{
    ComputeShader* c = Make();
    ComputeShaderVariant v = Variant(11, 3);
    ComputeShaderKernel k;
    k.name.index = PropertyNameToIndex("KernelA");
    k.code = {1, 2, 3};
    v.kernels.push_back(k);
    v.resourcesResolved = true;
    c->GetVariants() = {v};
    dynamic_array<uint8_t> bytes = WriteFields(*c, 0, kMemTempAlloc);
    EXPECT_EQ(bytes.size() % 4, 0u);

    ComputeShader* copy = Make();
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    ASSERT_EQ(copy->GetVariants().size(), 1u);
    EXPECT_EQ(copy->GetVariants()[0].kernels[0].name.index, PropertyNameToIndex("KernelA"));
    EXPECT_EQ(copy->GetVariants()[0].kernels[0].code, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(copy->GetVariants()[0].resourcesResolved);
}

TEST_F(ComputeShaderTest, CGProgramKeepsTheTextAssetForm)
{
    auto* p = static_cast<CGProgram*>(ProduceObject(ClassID_CGProgram, 0, kMemBaseObject, 0));
    objects.push_back(p);
    EXPECT_EQ(p->GetClassNameText(), "");
    p->SetName("prog");
    p->SetText("text");
    dynamic_array<uint8_t> bytes = WriteFields(*p, 0, kMemTempAlloc);
    auto* copy = static_cast<CGProgram*>(ProduceObject(ClassID_CGProgram, 0, kMemBaseObject, 0));
    objects.push_back(copy);
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    copy->Transfer(read);
    EXPECT_STREQ(copy->GetName(), "prog");
    EXPECT_EQ(copy->GetScriptText(), "text");
    EXPECT_EQ(copy->GetClassNameText(), "");
}
}
