// A probe-lit object drawn by the forward path takes its light from the probes around it: moved
// from the red probes through the middle of the cloud to the blue ones it turns from red through
// purple to blue, read back from the GL ES back buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/ColorSpaceForTests.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"
#include "Tests/Support/GLES/ShaderText.h"

namespace
{
// The forward base pass shows the constant term of the object's probe light.
const std::string kProbeLitShader =
    OnePassGLES3ShaderText("Test/ProbeLit", "", "Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Off ZTest LEqual ZWrite On",
                           kMvpVertexStage,
                           R"(#version 300 es
uniform mediump vec4 zorvo_SHAr;
uniform mediump vec4 zorvo_SHAg;
uniform mediump vec4 zorvo_SHAb;
out mediump vec4 fragColor;
void main() { fragColor = vec4(zorvo_SHAr.w, zorvo_SHAg.w, zorvo_SHAb.w, 1.0); }
)");

class LightProbeDraw : public CameraGLESTest
{
};

// 0-255 channel of a constant probe light as the gamma-space render shows it.
int ShownChannel(float linear)
{
    SphericalHarmonicsL2 sh = ConstantProbeLighting(linear, 0, 0);
    sh.ConvertToGammaSpace();
    return int(std::lround(255.0f * std::min(1.0f, sh.sh[0] - sh.sh[6] / 3.0f)));
}
} // namespace

TEST_F(LightProbeDraw, ObjectMovingThroughRedAndBlueProbesIsTintedByThem)
{
    SetColorSpaceForTests(0);
    // Eight probes around the object's path: red on the left (x = -2), blue on the right (x = 2).
    std::vector<Vector3f> positions;
    for (int k = 0; k < 8; ++k)
        positions.push_back(Vector3f(k & 1 ? 2.0f : -2.0f, k & 2 ? 2.0f : -2.0f, k & 4 ? 7.0f : 3.0f));
    LightProbes* probes = static_cast<LightProbes*>(ProduceObject(ClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
    LightProbeBakeResult baked;
    std::string error;
    ASSERT_TRUE(BakeLightProbeCells(positions, probes->GetData(), baked, error)) << error;
    for (const Vector3f& p : positions)
        probes->GetBakedCoefficients().push_back(StoredSphericalHarmonicsL2(p.x < 0 ? ConstantProbeLighting(1, 0, 0) : ConstantProbeLighting(0, 0, 1)));
    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetLightProbesReference(PPtr<LightProbesRef>(probes->GetInstanceID()));
    SetManagerInSlot(kLightmapSettings, settings);

    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader* shader = KeepShader(kProbeLitShader);
    CameraTestRenderer& object = AddRenderer("Ball", Vector3f(-2, 0, 5), MakeMaterial(shader));
    object.SetLightProbeUsage(1);

    const struct
    {
        float x;
        float red, blue;
    } stops[] = {{-2.0f, 1.0f, 0.0f}, {-1.0f, 0.75f, 0.25f}, {0.0f, 0.5f, 0.5f}, {1.0f, 0.25f, 0.75f}, {2.0f, 0.0f, 1.0f}};
    for (const auto& stop : stops)
    {
        object.SetPosition(Vector3f(stop.x, 0, 5));
        RenderCamera(camera);
        // The quad's centre on screen (the camera looks down +z from the origin).
        const int px = 32 + int(std::lround(stop.x * 11.3f));
        const uint32_t c = At(px, 32);
        EXPECT_NEAR(int(c & 0xFF), ShownChannel(stop.red), 2) << "red at x = " << stop.x;
        EXPECT_EQ(int((c >> 8) & 0xFF), 0) << "green at x = " << stop.x;
        EXPECT_NEAR(int((c >> 16) & 0xFF), ShownChannel(stop.blue), 2) << "blue at x = " << stop.x;
    }
    // A renderer that does not use probes is not tinted (no ambient in this scene).
    object.SetLightProbeUsage(0);
    RenderCamera(camera);
    EXPECT_EQ(At(32 + 23, 32) & 0xFFFFFF, 0u);

    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(settings);
    DeleteObject(probes);
    SetColorSpaceForTests(-1);
}
