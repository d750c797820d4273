// Objects of the forward path lit by the scene's main directional light, checked by reading the
// pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

class LightForward : public CameraGLESTest
{
protected:
    // A forward base pass: colour (0.8, 0.4, 0.2) times the main light's colour times the cosine
    // between the light direction and a normal facing the camera.
    Shader* MakeLitShader()
    {
        const std::string program = "\"" + GLES3ProgramText(kMvpVertexStage, R"(#version 300 es
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
out mediump vec4 fragColor;
void main()
{
    mediump float diffuse = max(0.0, dot(vec3(0.0, 0.0, -1.0), _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse, 1.0);
}
)") + "\"";
        const std::string text = "Shader \"Test/Lit\" {\n  Properties { _Color (\"Color\", Color) = (0.8, 0.4, 0.2, 1) }\n"
                                 "  SubShader {\n    Pass {\n      Tags { \"LightMode\"=\"ForwardBase\" }\n"
                                 "      Cull Off ZTest LEqual ZWrite On\n"
                                 "      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n"
                                 "      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
        return KeepShader(text);
    }


    // A directional light turned by yaw degrees about +Y from looking along +Z.
    Light& NewLight(float yawDegrees, const ColorRGBAf& color, float intensity = 1.0f)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())
            ->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * 3.14159265f / 180.0f));
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(kLightDirectional);
        light.SetColor(color);
        light.SetIntensity(intensity);
        return light;
    }
};

TEST_F(LightForward, MainDirectionalLightLightsTheForwardBasePass)
{
    Camera& camera = NewCamera();
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(MakeLitShader()));

    // Without lights the base pass sees a black light.
    RenderCamera(camera);
    ExpectCentre(0, 0, 0);

    Light& light = NewLight(0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(GetListedLightCount(), 1);
    RenderCamera(camera);
    ExpectCentre(204, 102, 51);
    // The base pass runs with the directional light keyword alone.
    const ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    EXPECT_TRUE(keywords.IsEnabled(ShaderKeywordMap::Find("DIRECTIONAL")));
    for (const char* other : {"SPOT", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"})
        EXPECT_FALSE(keywords.IsEnabled(ShaderKeywordMap::Find(other))) << other;

    // Turned 60 degrees away the surface gets half; colour and intensity scale it.
    static_cast<Transform*>(light.GetGameObjectPtr()->GetTransform())
        ->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 60.0f * 3.14159265f / 180.0f));
    light.SetColor(ColorRGBAf(1, 0.5f, 1, 1));
    light.SetIntensity(2.0f);
    RenderCamera(camera);
    ExpectCentre(204, 51, 51);

    // A disabled light leaves the list and the object dark again.
    light.SetEnabled(false);
    EXPECT_EQ(GetListedLightCount(), 0);
    RenderCamera(camera);
    ExpectCentre(0, 0, 0);
}

TEST_F(LightForward, MainLightChoice)
{
    // The brightest directional light wins; render mode 2 never lights the base pass; a light whose
    // culling mask leaves out the object's layer gives way to the next one.
    struct Case
    {
        const char* name;
        int dimRenderMode;
        int brightRenderMode;
        uint32_t brightMask;
        int r, g, b;
    };
    const Case cases[] = {
        {"brightest wins", 0, 0, 0xFFFFFFFFu, 204, 0, 0},
        {"not-important bright light skipped", 0, 2, 0xFFFFFFFFu, 0, 51, 0},
        {"bright light masks the layer out", 0, 0, ~(1u << 3), 0, 51, 0},
        {"neither lights the layer", 2, 0, ~(1u << 3), 0, 0, 0},
    };
    Camera& camera = NewCamera();
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(MakeLitShader()), 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Brightness 0.3 against 0.295: the red light is the brighter one.
        Light& dim = NewLight(0, ColorRGBAf(0, 1, 0, 1), 0.5f);
        dim.SetRenderMode(c.dimRenderMode);
        Light& bright = NewLight(0, ColorRGBAf(1, 0, 0, 1), 1.0f);
        bright.SetRenderMode(c.brightRenderMode);
        bright.SetCullingMask(c.brightMask);
        RenderCamera(camera);
        ExpectCentre(c.r, c.g, c.b);
        for (int i = 0; i < 2; ++i)
        {
            DestroyTestObject(*m_Objects.back());
            m_Objects.pop_back();
        }
        EXPECT_EQ(GetListedLightCount(), 0);
    }
}
