// A mesh built by script code through the script mesh class, handed to a mesh renderer through the
// script mesh filter and drawn on the GL ES device, read back as pixels.
#include <gtest/gtest.h>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
const char* const kScriptMeshProgram = kVertexColorGLSL;

::testing::Environment* const gScriptMeshEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                                   &RegisterMonoClasses, &RegisterMeshClass, &RegisterShaderClasses, &RegisterRendererClasses};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    });

template<class T>
System::Ref<System::Array<T>> ScriptMeshArray(std::initializer_list<T> items)
{
    System::Ref<System::Array<T>> a = System::Array<T>::New(int32_t(items.size()));
    int32_t i = 0;
    for (const T& item : items)
        a->Data()[i++] = item;
    return a;
}
} // namespace

class ScriptMeshGLESTest : public GLESDeviceTest
{
};

TEST_F(ScriptMeshGLESTest, ScriptBuiltMeshIsDrawnByAMeshRenderer)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kScriptMeshProgram, output);
    ASSERT_NE(program, nullptr);
    BindProgram(program, *output.GetParams(), {});
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    m_Device->SetProjectionMatrix(identity);
    m_Device->SetViewMatrix(identity);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    // The script builds a square over the right half of clip space, green at the top, blue at the bottom.
    System::Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    mesh->set_vertices(ScriptMeshArray<ZorvoEngine::Vector3>({{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}}));
    mesh->set_triangles(ScriptMeshArray<int32_t>({0, 1, 2, 0, 2, 3}));
    mesh->set_colors32(ScriptMeshArray<ZorvoEngine::Color32>({{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}}));

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Drawn", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(go, nullptr);
    System::Ref<ZorvoEngine::MeshFilter> filter = ZorvoEngine::CheckedCast<ZorvoEngine::MeshFilter>(
        System::Ref<System::Object>(GetScriptingObjectOf(go->GetComponentExactClassID(ClassID_MeshFilter))));
    filter->set_sharedMesh(mesh);
    auto* renderer = static_cast<::MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
    renderer->SetMaterialCount(1);
    UpdateDirtyRenderers();

    const TransformInfo& info = renderer->GetTransformInfo();
    m_Device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
    renderer->Render(0, *output.GetChannelAssigns());
    const uint32_t top = Pixel(kWidth * 3 / 4, kHeight - 1);
    const uint32_t bottom = Pixel(kWidth * 3 / 4, 0);
    EXPECT_GT(int((top >> 8) & 0xFF), 240) << "green at the top";
    EXPECT_GT(int((bottom >> 16) & 0xFF), 240) << "blue at the bottom";
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF000000u) << "the left half stays clear";

    // An edit through the script class reaches the next draw.
    mesh->set_colors32(ScriptMeshArray<ZorvoEngine::Color32>({{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}));
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    renderer->Render(0, *output.GetChannelAssigns());
    EXPECT_EQ(Pixel(kWidth * 3 / 4, kHeight / 2), 0xFF0000FFu);

    DestroyGameObjectHierarchy(*go);
    DestroyObjectChecked(static_cast<::Mesh*>(GetCachedNativePointer(mesh.Get())), true);
    m_Device->DestroyGpuProgram(program);
    GetMeshVertexFormatManager().ClearDeclarationCaches();
}
