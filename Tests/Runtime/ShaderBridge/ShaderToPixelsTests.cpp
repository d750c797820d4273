#include <algorithm>

#include <gtest/gtest.h>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/LogCapture.h"

namespace
{
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterShaderClasses};
        startup.lastStage = kEngineStartClasses;
    });

const std::string kSolidShader = SolidColorShaderText("Test/Solid");

class ShaderToPixels : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override { shader = MakeShader(kSolidShader); }
    void TearDownDrawing() override
    {
        for (Material* m : materials)
            DeleteObject(m);
    }
    Material* Make()
    {
        Material* m = Material::CreateFromShader(shader, 0);
        materials.push_back(m);
        return m;
    }
    // Applies the material's pass and draws an immediate-mode quad over [x0, x1] x [-1, 1] of clip space.
    void DrawQuad(Material* m, float x0, float x1)
    {
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        // Applying the pass binds the programs with their values: no separate step.
        ASSERT_NE(m->SetPass(0, globals, 0), nullptr);
        ASSERT_NE(GetGfxShaderChannelAssigns(), nullptr);
        ImmediateQuad(*m_Device, GetGfxShaderChannelAssigns(), x0, -1, x1, 1);
    }

    Shader* shader = nullptr;
    std::vector<Material*> materials;
};
}

TEST_F(ShaderToPixels, AShaderWrittenAsTextDrawsAMaterialsColourIntoKnownPixels)
{
    ASSERT_TRUE(shader->IsSupported());
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    m_Device->SetProjectionMatrix(identity);
    m_Device->SetViewMatrix(identity);
    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);

    // The property's default colour: red, into the left half.
    Material* red = Make();
    DrawQuad(red, -1, 0);
    // A material colour set at run time: green, into the right half.
    Material* green = Make();
    const float greenColor[4] = {0, 1, 0, 1};
    green->SetColor(PropertyNameToIndex("_Color"), greenColor);
    DrawQuad(green, 0.5f, 1);

    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight - 3), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2 + 4, kHeight / 2), 0xFFFF0000u) << "the clear colour between the quads";
    EXPECT_EQ(Pixel(kWidth - 2, kHeight / 2), 0xFF00FF00u);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 2);
}

TEST_F(ShaderToPixels, BuiltInValuesSetOnTheDeviceAreTheValuesShadersAndLookupsSee)
{
    // The solid shader with its colour taken from a built-in vector instead of a property.
    std::string text = kSolidShader;
    for (size_t at = text.find("_Color;"); at != std::string::npos; at = text.find("_Color;", at))
        text.replace(at, 7, "_LightColor0;");
    for (size_t at = text.find("= _Color"); at != std::string::npos; at = text.find("= _Color", at))
        text.replace(at, 8, "= _LightColor0");
    shader->SetScript(text);
    ASSERT_TRUE(shader->IsSupported());
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    m_Device->SetProjectionMatrix(identity);
    m_Device->SetViewMatrix(identity);
    const int lightColor = PropertyNameToIndex("_LightColor0") & kShaderPropIndexMask;
    m_Device->GetBuiltinParamValues().SetVectorParam(lightColor, Vector4f(0, 1, 0, 1));
    DrawQuad(Make(), -1, 1);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF00FF00u);

    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.SetTranslate(Vector3f(3, 4, 5));
    m_Device->SetViewMatrix(view);
    const float* seen = Quillon::GetMatrixProperty(nullptr, Quillon::GetGlobalShaderProperties(),
                                                   PropertyNameToIndex("zorvo_MatrixV"));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen[12], 3.0f);
    EXPECT_EQ(seen[14], 5.0f);
    const float* vp = Quillon::GetVectorProperty(nullptr, Quillon::GetGlobalShaderProperties(), PropertyNameToIndex("_LightColor0"));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp[1], 1.0f);
    m_Device->SetViewMatrix(identity);
    m_Device->GetBuiltinParamValues().SetVectorParam(lightColor, Vector4f(0, 0, 0, 0));
}

TEST_F(ShaderToPixels, ProgramCreationHandsBackTheReflectedParametersAndTheirValuesKeyTheHash)
{
    ASSERT_TRUE(shader->IsSupported());
    Quillon::RuntimeShader* form = shader->GetParsedForm();
    ASSERT_NE(form, nullptr);
    Quillon::Pass* pass = form->GetActiveSubShader().passes[0];
    Quillon::Program* vertex = pass->state.programs[1];
    ASSERT_NE(vertex, nullptr);
    Quillon::SubProgram* sub = vertex->GetSubPrograms()[0];
    sub->CreateGpuProgram();
    ASSERT_NE(sub->GetGpuProgram(), nullptr);
    // The GLSL text declares nothing to the parser; the device's reflection fills the lists.
    ASSERT_EQ(sub->vectors.size(), 1u);
    EXPECT_EQ(sub->vectors[0].name, "_Color");
    EXPECT_EQ(sub->vectors[0].count, 4);
    EXPECT_NE(sub->channels.sources[0], -1) << "the position attribute is bound";
    const Quillon::PassParameterList* list = sub->GetPassParameters();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(std::find(list->names.begin(), list->names.end(), PropertyNameToIndex("_Color")), list->names.end());

    Material* a = Make();
    Material* b = Make();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const ShaderKeywordSet none;
    const uint32_t hashA = Quillon::ComputeProgramParamsHash(pass, none, a->GetProperties(), globals);
    EXPECT_EQ(Quillon::ComputeProgramParamsHash(pass, none, b->GetProperties(), globals), hashA) << "equal values";
    const float blue[4] = {0, 0, 1, 1};
    b->SetColor(PropertyNameToIndex("_Color"), blue);
    EXPECT_NE(Quillon::ComputeProgramParamsHash(pass, none, b->GetProperties(), globals), hashA) << "a value the programs read";
    EXPECT_NE(Quillon::ComputeProgramParamsHash(nullptr, none, a->GetProperties(), globals), hashA) << "the pass is part of the key";
}

namespace
{
std::string ShaderPixelsSamplingPass(const char* textureName)
{
    const std::string program = std::string("!!GLES3#ifdef VERTEX\n#version 300 es\n"
                                            "in highp vec4 in_POSITION0;\nout highp vec2 uv;\n"
                                            "void main() { gl_Position = in_POSITION0; uv = in_POSITION0.xy * 0.5 + 0.5; }\n"
                                            "#endif\n#ifdef FRAGMENT\n#version 300 es\nuniform lowp sampler2D ") +
                                textureName + ";\nin highp vec2 uv;\nout lowp vec4 c;\nvoid main() { c = texture(" +
                                textureName + ", uv); }\n#endif\n";
    return "Pass { Cull Off ZTest Always ZWrite Off Program \"vp\" { SubProgram \"gles3 \" { \"" + program +
           "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"" + program + "\" } } }";
}

bool gShaderPixelsCamera = true;
bool ShaderPixelsCamera(RectInt& rect, bool& hdr)
{
    rect = RectInt{0, 0, 64, 32}; // the test back buffer
    hdr = false;
    return gShaderPixelsCamera;
}
}

TEST_F(ShaderToPixels, GrabPassesCopyTheScreenIntoSharedAndNamedTextures)
{
    shader->SetScript("Shader \"Test/Grab\" { SubShader { GrabPass { } GrabPass { \"_Named\" } " +
                      ShaderPixelsSamplingPass("_GrabTexture") + " " + ShaderPixelsSamplingPass("_Named") + " } }");
    ASSERT_TRUE(shader->IsSupported());
    SetGrabPassCameraFunc(ShaderPixelsCamera);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    Material* m = Make();
    auto drawPass = [&](int pass) {
        ASSERT_NE(m->SetPass(pass, globals, 0), nullptr);
        m_Device->ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
    };

    // Green on screen is grabbed into both textures; the screen turns blue; both passes draw green.
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(m->SetPass(0, globals, 0), nullptr);
    EXPECT_EQ(m->SetPass(1, globals, 0), nullptr);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    drawPass(2);
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    drawPass(3);
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);

    // A second grab of the same name in the frame keeps the first copy; the shared one copies again.
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    m->SetPass(0, globals, 0);
    m->SetPass(1, globals, 0);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    drawPass(2);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu) << "the shared texture holds the new red";
    drawPass(3);
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u) << "the named texture still holds the frame's first copy";

    // After the camera has finished, the next named grab copies afresh; without a camera nothing happens.
    Quillon::ReleaseGrabPassTextures();
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    m->SetPass(1, globals, 0);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    drawPass(3);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
    Quillon::ReleaseGrabPassTextures();
    gShaderPixelsCamera = false;
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m->SetPass(1, globals, 0);
    gShaderPixelsCamera = true;
    SetGrabPassCameraFunc(nullptr);
    Quillon::ReleaseGrabPassTextures();
}
