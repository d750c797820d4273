// Command buffers executed at camera events, and the executor's checks of the stream it reads.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
int gCommandPluginEvents = 0;
void CommandTestPlugin(int eventID) { gCommandPluginEvents += eventID; }

struct BufferRef
{
    RenderingCommandBuffer* buffer;
    explicit BufferRef(const char* name) : buffer(new RenderingCommandBuffer(name)) {}
    ~BufferRef() { buffer->Release(); }
    RenderingCommandBuffer* operator->() { return buffer; }
};

void AppendInt(RenderingCommandBuffer& buffer, int32_t value)
{
    std::vector<uint8_t>& bytes = buffer.GetCommands();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
} // namespace

class CommandBufferRender : public CameraGLESTest
{
};

TEST_F(CommandBufferRender, BuffersRunAtTheirEventInListOrder)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& quad = AddRenderer("quad", Vector3f(0, 0, 5), red);
    // After the opaque objects: clear to green, then draw the renderer again through a command.
    BufferRef clear("clear"), draw("draw");
    clear->ClearRenderTarget(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    draw->DrawRenderer(0, red->GetInstanceID(), 0, -1);
    camera.GetCommandBuffers().Add(kCameraEventAfterForwardOpaque, clear.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"quad"}));
    // A renderer reference that is not a renderer draws nothing.
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, draw.buffer);
    CameraTestDrawTrace().clear();
    RenderCamera(camera);
    EXPECT_EQ(CameraTestDrawTrace(), std::vector<std::string>({"quad"}));
    camera.GetCommandBuffers().Remove(kCameraEventAfterForwardOpaque, clear.buffer);
    EXPECT_EQ(camera.GetCommandBuffers().GetCount(kCameraEventAfterForwardOpaque), 0);
    (void)quad;
}

TEST_F(CommandBufferRender, GlobalValuesAndRegisteredPluginsOnly)
{
    Camera& camera = NewCamera();
    BufferRef buffer("globals");
    const int32_t name = PropertyNameToIndex("_CommandTestValue");
    buffer->SetGlobalVector(name, Vector4f(1, 2, 3, 4));
    buffer->SetGlobalFloat(PropertyNameToIndex("_CommandTestFloat"), 0.5f);
    buffer->IssuePluginEvent(&CommandTestPlugin, 3);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, buffer.buffer);
    gCommandPluginEvents = 0;
    RenderCamera(camera);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const float* v = Quillon::GetVectorProperty(nullptr, globals, name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(gCommandPluginEvents, 0) << "a callback nobody registered is not called";
    RegisterRenderPluginCallback(&CommandTestPlugin);
    RenderCamera(camera);
    EXPECT_EQ(gCommandPluginEvents, 3);
    UnregisterRenderPluginCallback(&CommandTestPlugin);
}

TEST_F(CommandBufferRender, BadStreamsStopTheBufferAndReportOnce)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    ClearLogMessagesOnce();
    LogCapture log;
    BufferRef unknown("unknown"), cut("cut"), missing("missing"), pass("pass");
    unknown->ClearRenderTarget(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    AppendInt(*unknown.buffer, 99);
    unknown->ClearRenderTarget(1, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // A clear whose data stops after the colour.
    AppendInt(*cut.buffer, kCommandClearTarget);
    AppendInt(*cut.buffer, 0);
    RenderTargetIdentifier temporary;
    temporary.nameID = PropertyNameToIndex("_NeverObtained");
    missing->SetRenderTarget(temporary);
    pass->DrawMesh(Matrix4x4f(Matrix4x4f::kIdentity), 0, red->GetInstanceID(), 0, 5);
    for (RenderingCommandBuffer* b : {unknown.buffer, cut.buffer, missing.buffer, pass.buffer})
        camera.GetCommandBuffers().Add(kCameraEventAfterEverything, b);
    RenderCamera(camera);
    RenderCamera(camera);
    EXPECT_EQ(log.Count("Unknown RenderingCommandBuffer command: 99 (previous command: 7) in unknown"), 1);
    EXPECT_EQ(At(1, 1), CameraTestRGBA(0, 0, 255)) << "nothing after the unknown command ran";
    EXPECT_EQ(log.Count("Malformed RenderingCommandBuffer command: 7 (previous command: 15) in cut"), 1);
    EXPECT_EQ(log.Count("CommandBuffer: temporary render texture _NeverObtained not found while executing missing (SetRenderTarget)"), 1);
}

TEST_F(CommandBufferRender, DrawMeshChecksItsPass)
{
    Camera& camera = NewCamera();
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& source = AddRenderer("source", Vector3f(0, 0, -50), red); // behind the camera: culled
    ClearLogMessagesOnce();
    LogCapture log;
    BufferRef wrong("wrong"), right("right");
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 5));
    wrong->DrawMesh(at, source.GetMeshInstanceID(), red->GetInstanceID(), 0, 5);
    right->DrawMesh(at, source.GetMeshInstanceID(), red->GetInstanceID(), 0, 0);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, wrong.buffer);
    RenderCamera(camera);
    EXPECT_EQ(log.Count("RenderingCommandBuffer: invalid pass index 5 in DrawMesh"), 1);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(49, 77, 121, 5));
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, right.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(255, 0, 0));

    // A recorded property block: its "_Color" is drawn instead of the material's; a record whose
    // values lie beyond the recorded ones is not used.
    struct Case
    {
        int32_t valueOffset;
        uint32_t expected;
    };
    for (const Case c : {Case{0, CameraTestRGBA(0, 255, 0)}, Case{6, CameraTestRGBA(255, 0, 0)}})
    {
        BufferRef tinted("tinted");
        tinted->DrawMesh(at, source.GetMeshInstanceID(), red->GetInstanceID(), 0, 0);
        std::vector<uint8_t>& bytes = tinted->GetCommands();
        bytes.resize(bytes.size() - 8); // the property and value counts
        AppendInt(*tinted.buffer, 1);
        AppendInt(*tinted.buffer, 4);
        AppendInt(*tinted.buffer, PropertyNameToIndex("_Color"));
        AppendInt(*tinted.buffer, 1 | (4 << 8)); // one row of four columns, no texture
        AppendInt(*tinted.buffer, 1);           // array size
        AppendInt(*tinted.buffer, c.valueOffset);
        for (float v : {0.0f, 1.0f, 0.0f, 1.0f})
        {
            int32_t word = 0;
            std::memcpy(&word, &v, 4);
            AppendInt(*tinted.buffer, word);
        }
        camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, right.buffer);
        camera.GetCommandBuffers().Add(kCameraEventAfterEverything, tinted.buffer);
        RenderCamera(camera);
        EXPECT_EQ(At(kSize / 2, kSize / 2), c.expected) << c.valueOffset;
        camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, tinted.buffer);
    }
}

// A buffer that switches to a render texture draws there; afterwards the camera's own target is
// active again. The several-buffer form with an identifier that does not resolve changes nothing.
TEST_F(CommandBufferRender, RenderTextureTargetsAndTheirRestoring)
{
    Camera& camera = NewCamera();
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    RenderTexture* texture =
        static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->PostLoad(kPostLoadCreated);
    RenderTargetIdentifier target;
    target.texture = texture->GetInstanceID();

    BufferRef buffer("to texture");
    buffer->SetRenderTarget(target);
    buffer->ClearRenderTarget(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // Several colour buffers, one of them a temporary that does not exist: skipped with a warning.
    const int32_t missing = PropertyNameToIndex("_CommandBufferTestMissing");
    AppendInt(*buffer.buffer, 5);
    AppendInt(*buffer.buffer, 2);
    for (int32_t value : {texture->GetInstanceID(), 0, 0, 0, 0, 0, 0, 0})
        AppendInt(*buffer.buffer, value);
    for (int i = 0; i < 8; ++i)
        AppendInt(*buffer.buffer, 0);
    for (int32_t value : {-1, missing, -1, -1, -1, -1, -1, -1})
        AppendInt(*buffer.buffer, value);
    for (int32_t value : {0, 0, -1, 0, -1})
        AppendInt(*buffer.buffer, value);
    buffer->ClearRenderTarget(1, ColorRGBAf(1, 1, 0, 1), 1.0f, 0);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, buffer.buffer);

    LogCapture log;
    RenderCamera(camera);
    // The camera's picture stays on the back buffer, which is active again.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(255, 0, 0));
    EXPECT_TRUE(log.ContainsSubstring("temporary render texture _CommandBufferTestMissing not found")) << log.ConsoleText();
    // The texture was cleared to blue, then to yellow by the clear after the skipped command.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(At(8, 8), CameraTestRGBA(255, 255, 0));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, buffer.buffer);
    DeleteObject(texture);
}

// The image-effect steps run their command buffers: the opaque-only step after the opaque objects and
// before the transparent ones, the final step after everything the render loop draws.
TEST_F(CommandBufferRender, ImageEffectStepsRunTheirEvents)
{
    Camera& camera = NewCamera();
    AddRenderer("opaque", Vector3f(-1.5f, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    AddRenderer("transparent", Vector3f(1.5f, 0, 5), MakeMaterial(MakeColorShader(1, 1, 0, "\"Queue\"=\"Transparent\"")));
    BufferRef blue("blue"), green("green");
    blue->ClearRenderTarget(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    green->ClearRenderTarget(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    camera.GetCommandBuffers().Add(kCameraEventAfterImageEffectsOpaque, blue.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2 - 17, kSize / 2), CameraTestRGBA(0, 0, 255));
    EXPECT_EQ(At(kSize / 2 + 17, kSize / 2), CameraTestRGBA(255, 255, 0));
    camera.GetCommandBuffers().Add(kCameraEventBeforeImageEffects, green.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2 + 17, kSize / 2), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(0, 255, 0));
}

// Procedural draws and blits: a shader that makes a full-screen triangle from the vertex index draws
// through DrawProcedural and through DrawProceduralIndirect with its counts in a GPU buffer; a render
// texture blitted into the camera's target shows there.
TEST_F(CommandBufferRender, ProceduralDrawsAndBlitsReachThePixels)
{
    const std::string program = "\"!!GLES3#ifdef VERTEX\n#version 300 es\n"
                                "void main() { vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));"
                                " gl_Position = vec4(p, 0.5, 1.0); }\n#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\nuniform mediump vec4 _Color;\nout mediump vec4 c;\n"
                                "void main() { c = _Color; }\n#endif\n\"";
    Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    shader->SetScript("Shader \"Test/Procedural\" {\n  Properties { _Color (\"Color\", Color) = (0, 1, 0, 1) }\n"
                      "  SubShader { Pass { Cull Off ZTest Always ZWrite Off\n"
                      "      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n"
                      "      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } } } }\n}");
    m_Shaders.push_back(shader);
    Material* green = MakeMaterial(shader);
    Camera& camera = NewCamera();
    RenderCamera(camera);
    const uint32_t background = At(kSize / 2, kSize / 2);

    BufferRef direct("direct");
    direct->DrawProcedural(Matrix4x4f(Matrix4x4f::kIdentity), green->GetInstanceID(), 0, kPrimitiveTriangles, 3, 1);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, direct.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(At(1, kSize - 2), CameraTestRGBA(0, 255, 0));
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, direct.buffer);
    RenderCamera(camera);
    ASSERT_EQ(At(kSize / 2, kSize / 2), background);

    // The arguments (3 vertices, 1 instance) from a GPU buffer; an invalid pass index is refused once.
    GfxDevice& device = GetGfxDevice();
    const ComputeBufferID args = device.CreateComputeBufferID();
    device.CreateComputeBuffer(args, 4, 4, 0x100);
    const uint32_t words[4] = {3, 1, 0, 0};
    device.SetComputeBufferData(args, words, sizeof(words));
    ClearLogMessagesOnce();
    LogCapture log;
    BufferRef indirect("indirect");
    indirect->DrawProceduralIndirect(Matrix4x4f(Matrix4x4f::kIdentity), green->GetInstanceID(), 3, kPrimitiveTriangles, args, 0);
    indirect->DrawProceduralIndirect(Matrix4x4f(Matrix4x4f::kIdentity), green->GetInstanceID(), -1, kPrimitiveTriangles, args, 0);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, indirect.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(log.Count("RenderingCommandBuffer: invalid pass index 3 in DrawProceduralIndirect"), 1);
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, indirect.buffer);
    device.DestroyComputeBuffer(args);

    // A render texture filled red by a clear, then blitted (plain copy, with the built-in copy shader) into
    // the camera's target.
    BuiltinResourceFileMount mount;
    std::string error;
    ASSERT_TRUE(mount.Mount(&error)) << error;
    GetBuiltinResourceManager().InitializeResources();
    RenderTexture* red = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    red->SetWidth(kSize);
    red->SetHeight(kSize);
    red->PostLoad(kPostLoadCreated);
    BufferRef blit("blit");
    RenderTargetIdentifier redID;
    redID.texture = red->GetInstanceID();
    RenderTargetIdentifier cameraTarget;
    cameraTarget.builtin = 2;
    blit->SetRenderTarget(redID);
    blit->ClearRenderTarget(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    blit->Blit(redID, cameraTarget);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, blit.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(255, 0, 0));
    // Through a material: the procedural shader's pass draws its own colour over the destination.
    BufferRef blitMaterial("blit material");
    blitMaterial->Blit(redID, cameraTarget, green->GetInstanceID(), 0);
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, blit.buffer);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, blitMaterial.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(0, 255, 0));
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, blitMaterial.buffer);
    // A device reload rebuilds the shaders; the copy material the blits made goes with them, and the
    // next blit makes a new one that copies as before.
    Material* copy = GetImageFilterBlitMaterial();
    ASSERT_NE(copy, nullptr);
    const int copyID = copy->GetInstanceID();
    ReloadGraphicsResources(kReloadShaders);
    EXPECT_EQ(FindObjectInRegistry(copyID), nullptr) << "destroyed, not left behind";
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, blit.buffer);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(255, 0, 0));
    camera.GetCommandBuffers().Remove(kCameraEventAfterEverything, blit.buffer);
    EXPECT_NE(GetImageFilterBlitMaterial(), nullptr);
    DeleteObject(red);
    ForgetImageFilterBlitMaterial();
    GetBuiltinResourceManager().UnloadAllResources();
    GetBuiltinResourceManager() = BuiltinResourceManager();
    mount.Unmount();
}
