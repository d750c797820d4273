// A projector read back from the GL ES device: its material lands on the receivers inside its frustum,
// only where its projective coordinates fall, and not on receivers of ignored layers.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Camera/Projector.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/GLES/ShaderText.h"

namespace
{
// Adds red where the projective coordinates lie inside the projector's square.
const std::string kProjectorShader =
    OnePassGLES3ShaderText("Test/Projected", "", "Cull Off ZTest LEqual ZWrite Off Blend One One",
                           R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
in highp vec4 in_POSITION0;
out highp vec4 uvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uvp = _Projector * in_POSITION0; }
)",
                           R"(#version 300 es
in highp vec4 uvp;
out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = uvp.xy / uvp.w;
    bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
    fragColor = inside ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0);
}
)");

class ProjectorGLES : public CameraGLESTest
{
};

TEST_F(ProjectorGLES, MaterialLandsOnlyOnReceiversInsideItsFrustum)
{
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    // Blue receivers (2 x 2 quads at z = 5): one in the middle, one to the right outside the projector.
    Material* blue = MakeMaterial(MakeColorShader(0, 0, 1));
    AddRenderer("Inside", Vector3f(0, 0, 5), blue);
    AddRenderer("Outside", Vector3f(2.6f, 0, 5), blue, 3);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Projector", "Transform", "Projector", nullptr);
    m_Objects.push_back(go);
    Projector& projector = *static_cast<Projector*>(go->GetComponentExactClassID(ClassID_Projector));
    Shader* shader = KeepShader(kProjectorShader);
    projector.SetMaterial(MakeMaterial(shader));
    // An orthographic square of half size 0.5 along +Z: x and y within -0.5 .. 0.5 (pixels 29 to 35).
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(0.5f);
    projector.SetAspectRatio(1.0f);
    projector.SetNearClipPlane(0.1f);
    projector.SetFarClipPlane(20.0f);

    RenderCamera(camera);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(255, 0, 255)) << "the projected red over the blue receiver";
    EXPECT_EQ(At(40, 32), CameraTestRGBA(0, 0, 255)) << "the receiver outside the projector's square";
    EXPECT_EQ(At(57, 32), CameraTestRGBA(0, 0, 255)) << "the receiver outside the frustum";
    EXPECT_EQ(At(10, 10), CameraTestRGBA(0, 0, 0));
    EXPECT_EQ(projector.GetLastDrawnCount(), 1);

    // A receiver on an ignored layer is not drawn onto.
    projector.SetIgnoreLayers(1u << 0);
    RenderCamera(camera);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(0, 0, 255));
    EXPECT_EQ(projector.GetLastDrawnCount(), 0);
}
} // namespace
