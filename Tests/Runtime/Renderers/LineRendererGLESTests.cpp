// Line and trail bands on the GL ES device, read back as pixels.
#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace LineGLESTesting
{
const char* const kBandProgram = kVertexColorGLSL;

double gBandTime = 0.0;
double BandClock()
{
    return gBandTime;
}
} // namespace LineGLESTesting
using namespace LineGLESTesting;

class LineGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        GLESDeviceTest::SetUp();
        UseProgram(kBandProgram);
        // The camera one unit behind the plane the bands lie in.
        Matrix4x4f view;
        view.SetTranslate(Vector3f(0, 0, -1));
        UseUnculledView(view);
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    // A red band half a unit wide from (-0.5, 0, 0.5) to (0.5, 0, 0.5).
    static void MakeRedBand(LineRenderer& line)
    {
        const Vector3f points[2] = {Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f)};
        line.SetPositions(points, 2);
        line.SetWidths(0.5f, 0.5f);
        line.SetColors(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255));
    }
};

TEST_F(LineGLESTest, LineBandCoversItsWidthAroundThePoints)
{
    Zorvo::GameObject& go = MakeRendererObject("Line", {ClassID_LineRenderer});
    LineRenderer& line = GetComponentOf<LineRenderer>(go);
    MakeRedBand(line);
    line.Render(0, Channels());
    // x from -0.5 to 0.5, y from -0.25 to 0.25 of clip space.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 4 + 2, kHeight / 2 + 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2 + kHeight / 8 + 2), 0xFF000000u) << "above the band";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2 - kHeight / 8 - 2), 0xFF000000u) << "below the band";
    EXPECT_EQ(Pixel(2, kHeight / 2), 0xFF000000u) << "left of the first point";
    DestroyRendererObject(go);
}

TEST_F(LineGLESTest, TrailDrawnAfterSomeFramesFollowsThePath)
{
    SetRendererGameTimeQuery(&BandClock);
    gBandTime = 0.0;
    Zorvo::GameObject& go = MakeRendererObject("Trail", {ClassID_TrailRenderer});
    TrailRenderer& trail = GetComponentOf<TrailRenderer>(go);
    trail.SetTime(10.0f);
    trail.SetWidths(0.5f, 0.5f);
    Transform& t = *static_cast<Transform*>(go.GetTransform());
    // Eight frames moving right along y = 0 in the band plane.
    for (int frame = 0; frame < 8; ++frame)
    {
        t.SetPosition(Vector3f(-0.7f + 0.2f * float(frame), 0, 0.5f));
        gBandTime += 0.1;
        UpdateDirtyRenderers();
    }
    ASSERT_EQ(trail.GetPointCount(), 8);
    trail.Render(0, Channels());
    // The reset colours are opaque white from the head back to the last key.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight - 2), 0xFF000000u);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight / 2), 0xFF000000u) << "ahead of the object";

    // Standing still past the trail time: nothing is left to draw.
    gBandTime += 11.0;
    UpdateDirtyRenderers();
    EXPECT_EQ(trail.GetPointCount(), 0);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    trail.Render(0, Channels());
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u);
    SetRendererGameTimeQuery(nullptr);
    DestroyRendererObject(go);
}

TEST_F(LineGLESTest, BandFacesTheCurrentCameraNotTheDeviceView)
{
    Zorvo::GameObject& go = MakeRendererObject("Line", {ClassID_LineRenderer});
    LineRenderer& line = GetComponentOf<LineRenderer>(go);
    MakeRedBand(line);

    // A camera looking down the world y axis: facing it, the band lies flat in the x-z plane, which
    // the device's view (along z) sees edge-on.
    Zorvo::GameObject& cameraObject = MakeRendererObject("Camera", {ClassID_Camera});
    Camera& camera = GetComponentOf<Camera>(cameraObject);
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.Get(1, 1) = 0.0f;
    view.Get(1, 2) = -1.0f;
    view.Get(2, 1) = 1.0f;
    view.Get(2, 2) = 0.0f;
    camera.SetViewMatrix(view);
    GetCameraManager().SetCurrentCamera(&camera);
    line.Render(0, Channels());
    GetCameraManager().SetCurrentCamera(nullptr);
    const int offBand = kHeight / 2 + kHeight / 8 - 2;
    EXPECT_EQ(Pixel(kWidth / 2, offBand), 0xFF000000u) << "the band does not face the device's view";

    // Without a rendering camera the device's view stands for it.
    line.Render(0, Channels());
    EXPECT_EQ(Pixel(kWidth / 2, offBand), 0xFF0000FFu);
    DestroyRendererObject(cameraObject);
    DestroyRendererObject(go);
}
