// The sky is lit by the scene's sun alone: its final colour and direction reach the sky shader, a
// black sun while a reflection probe captures, and a default direction without a sun.
#include <gtest/gtest.h>

#include "Runtime/Camera/Skybox.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/GLES/ShaderText.h"

namespace
{
// Red: the sun's colour; green: its direction's z mapped to 0..1.
const std::string kSkyShader =
    OnePassGLES3ShaderText("Test/SunSky", "", "ZWrite Off",
                           kMvpVertexStage,
                           R"(#version 300 es
uniform mediump vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
out mediump vec4 fragColor;
void main() { fragColor = vec4(_LightColor0.r, 0.5 + 0.5 * _WorldSpaceLightPos0.z, 0.0, 1.0); }
)");

class SkyLightingGLES : public CameraGLESTest
{
};

TEST_F(SkyLightingGLES, SkySeesTheSunBlackDuringCapturesAndADefaultWithoutOne)
{
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSkybox);
    Skybox* sky = static_cast<Skybox*>(AddComponent(*camera.GetGameObjectPtr(), ClassID_Skybox));
    ASSERT_NE(sky, nullptr);
    Shader* shader = KeepShader(kSkyShader);
    sky->SetMaterial(MakeMaterial(shader));

    // No sun: no colour, light from (0, 0, -1).
    RenderCamera(camera);
    EXPECT_EQ(At(32, 32) & 0xFFFFu, CameraTestRGBA(0, 0, 0) & 0xFFFFu);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
    m_Objects.push_back(go);
    Light& sun = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(1, 1, 1, 1));
    sun.SetIntensity(0.5f);
    // Shining along -Z: the light comes from +Z.
    static_cast<Transform*>(go->GetTransform())->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    RenderCamera(camera);
    EXPECT_NEAR(int(At(32, 32) & 0xFF), 128, 1);
    EXPECT_GE(int((At(32, 32) >> 8) & 0xFF), 254);

    // While a reflection probe captures, the sun is black (its direction stays).
    GetReflectionProbes().BeginCapture();
    RenderCamera(camera);
    GetReflectionProbes().EndCapture();
    EXPECT_EQ(int(At(32, 32) & 0xFF), 0);
    EXPECT_GE(int((At(32, 32) >> 8) & 0xFF), 254);
}
} // namespace
