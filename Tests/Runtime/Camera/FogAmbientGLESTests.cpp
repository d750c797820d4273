// The scene's fog and ambient light reach the programs that draw: a lit quad fogged with exponential
// squared and linear fog, the same quad without fog, and a quad that shows the three ambient colours.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// Lit by the ambient light alone (twice the light model's ambient), fogged by the fog keyword's
// formula over the view depth.
#define FOG_PROGRAM(KEYWORDS, DEFINE)                                                                                     \
    "SubProgram \"gles3 \" { " KEYWORDS " \"!!GLES3#ifdef VERTEX\n"                                                     \
    "#version 300 es\n"                                                                                                   \
    "uniform highp mat4 glstate_matrix_mvp;\n"                                                                            \
    "in highp vec4 in_POSITION0;\n"                                                                                       \
    "out highp float depth;\n"                                                                                            \
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; depth = gl_Position.w; }\n"                           \
    "#endif\n"                                                                                                            \
    "#ifdef FRAGMENT\n"                                                                                                   \
    "#version 300 es\n" DEFINE                                                                                            \
    "uniform mediump vec4 glstate_lightmodel_ambient;\n"                                                                  \
    "uniform highp vec4 zorvo_FogParams;\n"                                                                               \
    "uniform mediump vec4 zorvo_FogColor;\n"                                                                              \
    "in highp float depth;\n"                                                                                             \
    "out mediump vec4 fragColor;\n"                                                                                       \
    "void main() {\n"                                                                                                     \
    "  highp float fog = 1.0;\n"                                                                                          \
    "#ifdef EXP2\n"                                                                                                       \
    "  highp float x = zorvo_FogParams.x * depth; fog = exp2(-x * x);\n"                                                  \
    "#endif\n"                                                                                                            \
    "#ifdef LINEAR\n"                                                                                                     \
    "  fog = depth * zorvo_FogParams.z + zorvo_FogParams.w;\n"                                                            \
    "#endif\n"                                                                                                            \
    "  fragColor = vec4(mix(zorvo_FogColor.rgb, glstate_lightmodel_ambient.rgb * 2.0, clamp(fog, 0.0, 1.0)), 1.0);\n"    \
    "}\n"                                                                                                                 \
    "#endif\n\" }"

#define FOG_PROGRAMS                                                                                                      \
    FOG_PROGRAM("Keywords { \"FOG_EXP2\" }", "#define EXP2\n")                                                            \
    FOG_PROGRAM("Keywords { \"FOG_LINEAR\" }", "#define LINEAR\n") FOG_PROGRAM("", "")

const char* const kFoggedShader = "Shader \"Test/Fogged\" { SubShader { Pass { Cull Off\n"
                                  "  Program \"vp\" { " FOG_PROGRAMS " }\n"
                                  "  Program \"fp\" { " FOG_PROGRAMS " }\n"
                                  "} } }";

// Red from the sky, green from the equator, blue from the ground colour.
#define AMBIENT_PROGRAM                                                                                                   \
    "SubProgram \"gles3 \" { \"!!GLES3#ifdef VERTEX\n"                                                                  \
    "#version 300 es\n"                                                                                                   \
    "uniform highp mat4 glstate_matrix_mvp;\n"                                                                            \
    "in highp vec4 in_POSITION0;\n"                                                                                       \
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"                                                  \
    "#endif\n"                                                                                                            \
    "#ifdef FRAGMENT\n"                                                                                                   \
    "#version 300 es\n"                                                                                                   \
    "uniform mediump vec4 zorvo_AmbientSky;\n"                                                                            \
    "uniform mediump vec4 zorvo_AmbientEquator;\n"                                                                        \
    "uniform mediump vec4 zorvo_AmbientGround;\n"                                                                         \
    "out mediump vec4 fragColor;\n"                                                                                       \
    "void main() { fragColor = vec4(zorvo_AmbientSky.r, zorvo_AmbientEquator.g, zorvo_AmbientGround.b, 1.0); }\n"        \
    "#endif\n\" }"

const char* const kAmbientShader = "Shader \"Test/AmbientColours\" { SubShader { Pass { Cull Off\n"
                                   "  Program \"vp\" { " AMBIENT_PROGRAM " }\n"
                                   "  Program \"fp\" { " AMBIENT_PROGRAM " }\n"
                                   "} } }";

class FogAmbientGLES : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Settings = static_cast<RenderSettings*>(ProduceObject(ClassID_RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_Previous = GetManagerPtrFromSlot(kRenderSettings);
        SetManagerInSlot(kRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        if (m_Settings != nullptr)
        {
            m_Settings->SetFogEnabled(false);
            SetManagerInSlot(kRenderSettings, m_Previous);
            DeleteObject(m_Settings);
        }
        CameraGLESTest::TearDown();
    }
    Shader* MakeShader(const char* text)
    {
        return KeepShader(text);
    }
    static int Channel(uint32_t pixel, int i) { return int((pixel >> (8 * i)) & 0xFFu); }
    static int Expected(float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

    RenderSettings* m_Settings = nullptr;
    Object* m_Previous = nullptr;
};

TEST_F(FogAmbientGLES, FoggedLitQuadTakesTheSceneFogAndAmbient)
{
    // A flat sky ambient (0.4, 0.8, 0.2): the quad is lit to that colour, fog is pure blue.
    m_Settings->SetAmbientMode(kAmbientFlat);
    m_Settings->SetAmbientColors(ColorRGBAf(0.4f, 0.8f, 0.2f, 1), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
    m_Settings->SetAmbientIntensity(1.0f);
    m_Settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    m_Settings->SetFogDensity(0.01f);
    m_Settings->SetLinearFog(0, 300);

    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    AddRenderer("Quad", Vector3f(0, 0, 100), MakeMaterial(MakeShader(kFoggedShader)));

    struct Case
    {
        const char* name;
        int mode;
        float fog; // the share of the lit colour left at depth 100
    };
    const Case cases[] = {
        {"off", kFogOff, 1.0f},
        {"exp2 at 0.01", kFogExp2, std::exp(-1.0f)},
        {"linear 0..300", kFogLinear, 1.0f - 100.0f / 300.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Settings->SetFogMode(c.mode == kFogOff ? kFogExp2 : c.mode);
        m_Settings->SetFogEnabled(c.mode != kFogOff);
        RenderCamera(camera);
        const uint32_t pixel = At(32, 32);
        EXPECT_NEAR(Channel(pixel, 0), Expected(0.4f * c.fog), 2);
        EXPECT_NEAR(Channel(pixel, 1), Expected(0.8f * c.fog), 2);
        EXPECT_NEAR(Channel(pixel, 2), Expected(0.2f * c.fog + (1.0f - c.fog)), 2);
    }
}

TEST_F(FogAmbientGLES, AmbientColoursReachTheProgramsScaledByTheIntensity)
{
    m_Settings->SetAmbientMode(kAmbientTrilight);
    m_Settings->SetAmbientColors(ColorRGBAf(0.8f, 0.1f, 0.1f, 1), ColorRGBAf(0.1f, 0.6f, 0.1f, 1), ColorRGBAf(0.1f, 0.1f, 1.0f, 1));
    m_Settings->SetAmbientIntensity(0.5f);

    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    AddRenderer("Quad", Vector3f(0, 0, 5), MakeMaterial(MakeShader(kAmbientShader)));
    RenderCamera(camera);
    const uint32_t pixel = At(32, 32);
    EXPECT_NEAR(Channel(pixel, 0), Expected(0.4f), 2);
    EXPECT_NEAR(Channel(pixel, 1), Expected(0.3f), 2);
    EXPECT_NEAR(Channel(pixel, 2), Expected(0.5f), 2);
}
} // namespace
