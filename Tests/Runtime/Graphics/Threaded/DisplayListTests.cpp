#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Graphics/Threaded/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct DisplayListFixture : ::testing::Test
{
    void SetUp() override
    {
        real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
        client = CreateClientGfxDeviceOver(real, 0);
        ASSERT_NE(client, nullptr);
        real->ClearCalls();
    }
    void TearDown() override { ZORVO_DELETE(client, kMemGfxDevice); }

    RecordingGfxDevice* real = nullptr;
    GfxDeviceClient* client = nullptr;
};

// A list made of raw command words, as a damaged or hand-made stream would be.
struct DlWords
{
    std::vector<uint32_t> words;
    DlWords& operator<<(uint32_t w)
    {
        words.push_back(w);
        return *this;
    }
    void Pointer(const void* p)
    {
        if (words.size() % 2 != 0)
            words.push_back(0xDEADBEEF);
        uint64_t v = reinterpret_cast<uint64_t>(p);
        words.push_back(uint32_t(v));
        words.push_back(uint32_t(v >> 32));
    }
    ThreadedDisplayList* Make() const
    {
        uint8_t stages[kShaderStageFlagCount] = {};
        return ZORVO_NEW(ThreadedDisplayList, kMemGfxDevice)(words.data(), words.size() * 4, false, stages, 0);
    }
};
}

TEST_F(DisplayListFixture, RecordingOnAnUnthreadedClientRunsOnceAtTheEnd)
{
    ASSERT_TRUE(client->BeginRecording());
    EXPECT_TRUE(client->IsSerializing());
    client->SetViewport(RectInt{1, 2, 3, 4});
    client->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    DrawBuffersRange range;
    range.vertexCount = 3;
    Quillon::ChannelAssigns channels;
    client->DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, channels);
    client->SetStencilRefBits(6);
    EXPECT_TRUE(real->Calls().empty()) << "nothing runs while a list records, draws included";
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(client->IsSerializing());
    const std::vector<std::string> once = {"SetViewport(1 2 3 4)", "Clear(1, 1 0 0 1, 1, 0)"};
    const std::vector<std::string> calls = real->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].rfind("DrawBuffers(null, ranges ", 0), 0u) << "the draw keeps its place after the state";
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2), once);
    EXPECT_EQ(client->GetStencilRefBits(), 6);

    real->ClearCalls();
    client->SetStencilRefBits(0);
    list->Call(*client);
    ASSERT_EQ(real->Calls().size(), 3u) << "a call plays the list again";
    EXPECT_EQ(real->Calls()[0], once[0]);
    EXPECT_EQ(client->GetStencilRefBits(), 6) << "every play sets the list's stencil-ref bits";
    EXPECT_EQ(list->GetRefCount(), 1);
    list->Release();
}

TEST_F(DisplayListFixture, ARecordingThatUploadsFailsButStillRuns)
{
    const uint8_t pixels[8 * 8 * 4] = {9};
    ASSERT_TRUE(client->BeginRecording());
    client->UploadTexture2D(TextureID(12), kTexDim2D, pixels, sizeof(pixels), 8, 8, 4, 1, 1, 0, 0);
    client->DisableScissor();
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    const std::vector<std::string> calls = real->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("UploadTexture2D(12, 2, ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(", 256, 8, 8, 4, 1, 1, 0, 0)"), std::string::npos) << "the image is copied, never by pointer";
    EXPECT_EQ(calls[1], "DisableScissor()");
}

TEST_F(DisplayListFixture, CallsThatWaitAndNestedRecordingAreRefused)
{
    ASSERT_TRUE(client->BeginRecording());
    {
        LogCapture capture;
        EXPECT_FALSE(client->BeginRecording());
        uint8_t rgba[4] = {};
        ImageDescriptor image;
        image.width = image.height = 1;
        image.rowBytes = 4;
        image.data = rgba;
        EXPECT_FALSE(client->ReadbackImage(image, 0, 0, 1, 1, 0, 0));
        client->FinishRendering();
        EXPECT_EQ(capture.Count("GfxDevice: a display list is already being recorded; nested recording is refused"), 1);
        EXPECT_EQ(capture.Count("GfxDevice: ReadbackImage waits for the render thread and cannot be recorded into a display list"), 1);
        EXPECT_EQ(capture.Count("GfxDevice: FinishRendering waits for the render thread and cannot be recorded into a display list"), 1);
    }
    client->DisableScissor();
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client->EndRecording(&list)) << "the refused calls are not part of the list";
    EXPECT_EQ(real->Calls(), std::vector<std::string>{"DisableScissor()"});
    list->Release();
}

TEST_F(DisplayListFixture, ShaderStagesFollowTheRecording)
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* buffers[kShaderStageCount] = {};
    programs[0] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000));
    client->SetShadersMainThread(programs, params, buffers);
    EXPECT_TRUE(client->IsShaderActive(0));
    ASSERT_TRUE(client->BeginRecording());
    EXPECT_TRUE(client->IsShaderActive(0)) << "starts from the stages active before";
    programs[0] = nullptr;
    programs[1] = reinterpret_cast<GpuProgram*>(uintptr_t(0x2000));
    client->SetShadersMainThread(programs, params, buffers);
    EXPECT_FALSE(client->IsShaderActive(0));
    EXPECT_TRUE(client->IsShaderActive(1));
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list));
    EXPECT_FALSE(client->IsShaderActive(0)) << "playing a list that set shaders restores its stages";
    EXPECT_TRUE(client->IsShaderActive(1));
    list->Release();
}

TEST_F(DisplayListFixture, PlaybackChecksEveryPayload)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> words;
        std::string expectedLog;
        std::vector<std::string> expectedCalls;
    };
    const uint32_t huge = 0x7FFFFFF0u;
    const std::vector<Case> cases = {
        {"texture count beyond the list", {10026, 0, huge, 10025, 10110}, "Gfx command 10026 carries a payload that does not fit its stream; skipped", {}},
        {"negative texture count", {10026, 0, 0xFFFFFFFFu, 10110}, "Gfx command 10026 carries a payload that does not fit its stream; skipped", {}},
        {"viewport cut short", {10023, 1, 2}, "Gfx command 10023 carries a payload that does not fit its stream; skipped", {}},
        {"name size zero", {10158, 30, 0, 0, 10110}, "Gfx command 10158 carries a payload that does not fit its stream; skipped", {}},
        {"name longer than the list", {10158, 30, 4000, 0x41414141, 10110}, "Gfx command 10158 carries a payload that does not fit its stream; skipped", {}},
        {"a list without its end", {10025}, "Gfx command 0 carries a payload that does not fit its stream; skipped", {"DisableScissor()"}},
        {"name without terminator", {10158, 30, 4, 0x41414141, 10110}, "", {"SetTextureName(30, \"AAA\")"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        real->ClearCalls();
        DlWords words;
        for (uint32_t w : c.words)
            words << w;
        ThreadedDisplayList* list = words.Make();
        LogCapture capture;
        client->GetWorker()->PlayDisplayListNow(list);
        EXPECT_EQ(client->GetWorker()->GetListDepth(), 0);
        if (!c.expectedLog.empty())
            EXPECT_EQ(capture.Count(c.expectedLog), 1) << (capture.Messages().empty() ? "" : capture.Messages()[0]);
        else
            EXPECT_TRUE(capture.Messages().empty());
        EXPECT_EQ(real->Calls(), c.expectedCalls);
        EXPECT_EQ(list->GetRefCount(), 1);
        list->Release();
    }
}

TEST_F(DisplayListFixture, UnknownCommandsAreReportedAndSkipped)
{
    DlWords words;
    words << 10025 << 10002 << 10025 << 9999 << 10170 << 10110;
    ThreadedDisplayList* list = words.Make();
    LogCapture capture;
    client->GetWorker()->PlayDisplayListNow(list);
    const std::vector<std::string> expected = {"Gfx command not handled: 10002 (Last command: 10025)",
                                               "Gfx command not handled: 9999 (Last command: 10025)",
                                               "Gfx command not handled: 10170 (Last command: 9999)"};
    EXPECT_EQ(capture.Messages(), expected);
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"DisableScissor()", "DisableScissor()"}));
    list->Release();
}

TEST_F(DisplayListFixture, ListsNestOnlyFourDeep)
{
    // A list that calls itself: each call carries a reference, as a recorded call would.
    DlWords words;
    words << 10025 << 10109;
    ThreadedDisplayList* placeholder = nullptr;
    words.Pointer(placeholder);
    words << 10110;
    ThreadedDisplayList* list = words.Make();
    uint64_t self = reinterpret_cast<uint64_t>(list);
    std::vector<uint8_t>& bytes = list->GetCommandsForPlayback();
    std::memcpy(bytes.data() + 8, &self, 8);
    for (int i = 0; i < 4; ++i)
        list->AddRef();
    LogCapture capture;
    client->GetWorker()->PlayDisplayListNow(list);
    EXPECT_EQ(capture.Count("Display lists nest deeper than the render thread plays; the list is skipped"), 1);
    EXPECT_EQ(real->Calls().size(), 4u) << "four levels played";
    EXPECT_EQ(list->GetRefCount(), 1) << "every reference taken was dropped";
    list->Release();
}

TEST_F(DisplayListFixture, PartialWritesOutsideTheRealBufferAreRefused)
{
    VertexBuffer* vb = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vb, 0, 0, 16, nullptr, 0);
    real->ClearCalls();
    struct
    {
        int64_t offset, size;
        bool accepted;
    } cases[] = {{0, 16, true}, {8, 8, true}, {8, 16, false}, {17, 0, false}, {-4, 4, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        DlWords words;
        words << 10102;
        words.Pointer(vb);
        words << uint32_t(c.offset) << uint32_t(uint64_t(c.offset) >> 32) << uint32_t(c.size) << 0;
        for (int64_t i = 0; i < (c.size + 3) / 4; ++i)
            words << 0x01010101u;
        words << 10110;
        ThreadedDisplayList* list = words.Make();
        LogCapture capture;
        real->ClearCalls();
        client->GetWorker()->PlayDisplayListNow(list);
        EXPECT_EQ(capture.Count("Illegal offset/size in BeginWriteVertices()"), c.accepted ? 0 : 1);
        EXPECT_EQ(real->Calls().size(), c.accepted ? 2u : 0u) << "begin and end, or nothing";
        list->Release();
    }
    client->DeleteVertexBuffer(vb);
}

namespace
{
struct DlPatchCase
{
    const char* name;
    uint32_t flags;
};

std::vector<float> DlFloats(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<float> out(count);
    if (offset + count * 4 <= bytes.size())
        std::memcpy(out.data(), bytes.data() + offset, count * 4);
    return out;
}
}

TEST(DisplayListPatches, ValuesAreRefreshedFromTheCallersSheet)
{
    const int32_t kTint = 731001, kOther = 731002, kWorld = 731003;
    const DlPatchCase cases[] = {{"unthreaded", 0}, {"render thread", kGfxClientThreaded}};
    for (const DlPatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
        GfxDeviceClient* client = CreateClientGfxDeviceOver(real, c.flags);
        ASSERT_NE(client, nullptr);

        GpuProgramParameters params;
        params.AddVectorParam(kTint, 0, kShaderParamFloat, 4, GpuProgramParameters::kLooseBuffer, nullptr);
        params.AddMatrixParam(kWorld, 1, kShaderParamFloat, 4, 4, GpuProgramParameters::kLooseBuffer, nullptr);
        params.AddVectorParam(kOther, 2, kShaderParamFloat, 1, GpuProgramParameters::kLooseBuffer, nullptr);
        params.MakeReady();
        const int size = params.GetValueBufferSize();
        ASSERT_GE(size, 16 + 4 + 64 + 16);
        // The recording sheet: tint first. The other sheet: another vector first, so the tint's
        // offset in the recording sheet names a different value there.
        Quillon::PropertySheet recorded, other;
        const float tintA[4] = {1, 2, 3, 4}, tintB[4] = {5, 6, 7, 8}, otherValue[4] = {9, 9, 9, 9};
        recorded.SetVector(kTint, tintA);
        other.SetVector(kOther, otherValue);
        other.SetVector(kTint, tintB);
        const int tintOffset = recorded.FindVectorOffset(kTint);
        ASSERT_GE(tintOffset, 0);
        ASSERT_NE(other.FindVectorOffset(kTint), tintOffset);
        float* builtin = Quillon::GetBuiltinParamValues().vectors[3];
        const float savedBuiltin[4] = {builtin[0], builtin[1], builtin[2], builtin[3]};
        builtin[0] = 11;

        std::vector<uint8_t> values(size_t(size), 0xEE);
        GpuProgram* programs[kShaderStageCount] = {reinterpret_cast<GpuProgram*>(uintptr_t(0x1000))};
        const GpuProgramParameters* paramList[kShaderStageCount] = {&params};
        const uint8_t* buffers[kShaderStageCount] = {values.data()};

        EXPECT_FALSE(client->RecordValuePatch(0, kDisplayListPatchVector, tintOffset, kTint, 0))
            << "nothing to patch outside a recording";
        ASSERT_TRUE(client->BeginRecording());
        EXPECT_TRUE(client->RecordValuePatch(0, kDisplayListPatchVector, tintOffset, kTint, 0));
        EXPECT_TRUE(client->RecordValuePatch(0, kDisplayListPatchMatrix, -1, kWorld, 20));
        EXPECT_TRUE(client->RecordValuePatch(0, kDisplayListPatchFloat, -1, int32_t(kDisplayListBuiltinNameBit | 3), 84));
        EXPECT_TRUE(client->RecordValuePatch(0, kDisplayListPatchVector, -1, kTint, uint32_t(size) - 8))
            << "accepted, but it ends past the stage's values and is dropped";
        EXPECT_FALSE(client->RecordValuePatch(7, kDisplayListPatchVector, -1, kTint, 0));
        client->SetShadersMainThread(programs, paramList, buffers);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client->EndRecording(&list, &recorded));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetPatches(kDisplayListPatchVector).size(), 1u);
        EXPECT_EQ(list->GetPatches(kDisplayListPatchMatrix).size(), 1u);
        EXPECT_EQ(list->GetPatches(kDisplayListPatchFloat).size(), 1u);

        builtin[0] = 12;
        list->Call(*client, &other);
        list->Call(*client, &recorded);
        client->FinishRendering();
        const std::vector<std::vector<uint8_t>> seen = real->ShaderValues();
        ASSERT_EQ(seen.size(), 3u);
        const std::vector<float> a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
        EXPECT_EQ(DlFloats(seen[0], 0, 4), a) << "the first play uses the recording sheet";
        EXPECT_EQ(DlFloats(seen[0], 84, 1), std::vector<float>{11});
        EXPECT_EQ(DlFloats(seen[1], 0, 4), b) << "another sheet is searched by name, never read at the cached offset";
        const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(DlFloats(seen[1], 20, 16), identity) << "a missing matrix plays as the identity";
        EXPECT_EQ(DlFloats(seen[1], 84, 1), std::vector<float>{12}) << "built-ins are read at each call";
        EXPECT_EQ(DlFloats(seen[2], 0, 4), a);
        EXPECT_EQ(seen[1][size_t(size) - 1], 0xEE) << "the dropped patch wrote nothing";
        list->Release();
        std::memcpy(builtin, savedBuiltin, sizeof(savedBuiltin));
        ZORVO_DELETE(client, kMemGfxDevice);
    }
}
