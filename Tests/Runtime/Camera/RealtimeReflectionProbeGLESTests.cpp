// Realtime reflection probes: the frame-by-frame schedule of their render jobs by time-slicing mode
// (as a trace of the capture steps), and a probe beside a coloured quad that reflects it on an
// object in GL ES read-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Camera/ReflectionProbeCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"

namespace
{
// Records the capture steps by probe name, one line per frame.
class TraceProbeServices : public ReflectionProbeRenderServices
{
public:
    bool RealtimeProbesEnabled() override { return enabled; }
    int GetFrameCount() override { return frame; }
    void RenderCubeFaces(ReflectionProbe& probe, RenderTexture&, int faceMask, bool) override
    {
        Step(probe, faceMask == 63 ? "faces" : "face " + std::to_string(FaceOf(faceMask)));
    }
    void RenderCard(ReflectionProbe& probe, RenderTexture&, bool) override { Step(probe, "card"); }
    void Convolve(RenderTexture&, RenderTexture&, int, int, int firstMip, int, bool) override { Add(firstMip == 1 ? "mip1" : "mips"); }
    void CopyCubemap(RenderTexture&, RenderTexture&) override { Add("commit"); }
    void Add(const std::string& word) { line += (line.empty() ? "" : " ") + word; }

    void Step(ReflectionProbe& probe, const std::string& what) { Add(probe.GetGameObjectPtr()->GetName() + (":" + what)); }
    static int FaceOf(int mask)
    {
        int face = 0;
        while (mask > 1)
        {
            mask >>= 1;
            ++face;
        }
        return face;
    }
    // Runs one frame's update and gives its line ("-" when nothing ran).
    std::string Frame()
    {
        ++frame;
        line.clear();
        GetReflectionProbes().Update();
        return line.empty() ? "-" : line;
    }

    bool enabled = true;
    int frame = 0;
    std::string line;
};

class RealtimeProbes : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        m_Previous = GetReflectionProbeRenderServices();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            go->SetActive(false);
        GetReflectionProbes().ReleaseRenderContexts();
        SetReflectionProbeRenderServices(m_Previous);
        RemoveShadowQuality(m_Quality);
        CameraGLESTest::TearDown();
    }
    ReflectionProbe& NewProbe(const char* name, const Vector3f& position, int refreshMode, int timeSlicing)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "ReflectionProbe", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
        probe.SetMode(kReflectionProbeRealtime);
        probe.SetRefreshMode(refreshMode);
        probe.SetTimeSlicingMode(timeSlicing);
        probe.SetResolution(16);
        probe.SetHDR(false);
        probe.SetBoxSize(Vector3f(4, 4, 4));
        return probe;
    }
    std::vector<std::string> Frames(TraceProbeServices& trace, int count)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(trace.Frame());
        return lines;
    }
    ReflectionProbeRenderServices* m_Previous = nullptr;
    QualitySettings* m_Quality = nullptr;
};
} // namespace

TEST_F(RealtimeProbes, TimeSlicingSchedulesAsTraced)
{
    TraceProbeServices trace;
    SetReflectionProbeRenderServices(&trace);
    // Textures without mip levels skip both convolutions: force the chain to show them.
    const int shaderLevel = gGraphicsCaps.shaderLevel;
    gGraphicsCaps.shaderLevel = 30;

    // Two every-frame probes, all faces per step: three frames each, in turn.
    ReflectionProbe& a = NewProbe("A", Vector3f(0, 0, 0), 1, 0);
    ReflectionProbe& b = NewProbe("B", Vector3f(5, 0, 0), 1, 0);
    const std::vector<std::string> turns = {"A:faces", "mip1", "mips commit", "B:faces", "mip1", "mips commit", "A:faces", "mip1", "mips commit"};
    EXPECT_EQ(Frames(trace, 9), turns);
    EXPECT_TRUE(a.IsRealtimeTextureReady());
    EXPECT_EQ(a.GetTexture(), a.GetRealtimeTexture());
    b.GetGameObjectPtr()->SetActive(false);

    // One face per step: eight frames, faces in order.
    a.SetTimeSlicingMode(1);
    const std::vector<std::string> faces = {"A:face 0", "A:face 1", "A:face 2", "A:face 3", "A:face 4", "A:face 5", "mip1", "mips commit"};
    EXPECT_EQ(Frames(trace, 8), faces);

    // Disabled mid-refresh: its jobs are dropped and its texture released; enabled again it is
    // scheduled afresh. In full every frame: all bounces (one without render settings) in the frame.
    EXPECT_EQ(trace.Frame(), "A:face 0");
    a.GetGameObjectPtr()->SetActive(false);
    a.GetGameObjectPtr()->SetActive(true);
    EXPECT_TRUE(GetReflectionProbes().GetQueuedJobs().empty());
    EXPECT_FALSE(a.IsRealtimeTextureReady());
    a.SetTimeSlicingMode(2);
    const std::vector<std::string> full = {"A:faces mip1 mips commit", "A:faces mip1 mips commit"};
    EXPECT_EQ(Frames(trace, 2), full);

    // On request only: a pending request returns its stamp and queues nothing more; a full render
    // requested twice runs once; with realtime probes off the jobs wait.
    a.SetRefreshMode(2);
    a.SetTimeSlicingMode(0);
    trace.frame = 40;
    EXPECT_EQ(a.ScheduleRender(0), 40);
    trace.frame = 41;
    EXPECT_EQ(a.ScheduleRender(1), 40);
    EXPECT_EQ(GetReflectionProbes().GetQueuedJobs().size(), 3u);
    trace.enabled = false;
    EXPECT_EQ(Frames(trace, 2), std::vector<std::string>({"-", "-"}));
    EXPECT_EQ(GetReflectionProbes().GetQueuedJobs().size(), 3u);
    trace.enabled = true;
    EXPECT_EQ(Frames(trace, 3), std::vector<std::string>({"A:faces", "mip1", "mips commit"}));
    a.RequestRender();
    a.RequestRender();
    EXPECT_EQ(GetReflectionProbes().GetImmediateJobs().size(), 1u);
    EXPECT_EQ(Frames(trace, 2), std::vector<std::string>({"A:faces mip1 mips commit", "-"}));

    // A probe's jobs at the front of the queue go with it; the next probe's job runs next frame.
    ReflectionProbe& c = NewProbe("C", Vector3f(0, 5, 0), 2, 0);
    a.ScheduleRender(0);
    c.ScheduleRender(0);
    EXPECT_EQ(trace.Frame(), "A:faces");
    a.GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(trace.Frame(), "C:faces");
    gGraphicsCaps.shaderLevel = shaderLevel;
}

namespace
{
std::string ProbeTestShader(const std::string& name, const std::string& properties, const std::string& passState, const std::string& fragment)
{
    const std::string program = "\"" + GLES3ProgramText(kMvpDirectionVertexStage, "#version 300 es\n" + fragment) + "\"";
    return "Shader \"" + name + "\" {\n  Properties { " + properties + " }\n  SubShader {\n    Pass {\n      " + passState +
           "\n      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program +
           " } }\n    }\n  }\n}";
}
} // namespace

// A probe beside a red quad captures it: an object inside the probe's box that looks up its
// reflection towards the quad sees red once the probe has rendered, black before.
TEST_F(RealtimeProbes, ProbeBesideAColouredQuadReflectsIt)
{
    // The capture copies each face through the engine's built-in blit-copy shader.
    BuiltinResourceFileMount mount;
    std::string mountError;
    ASSERT_TRUE(mount.Mount(&mountError)) << mountError;
    GetBuiltinResourceManager().InitializeResources();
    m_Quality = InstallShadowQuality(0, 0.0f, 1, 0);
    m_Quality->GetLevels()[size_t(m_Quality->GetQualityLevel())].realtimeReflectionProbes = true;
    InstallReflectionProbeCapture();
    const int shaderLevel = gGraphicsCaps.shaderLevel;
    gGraphicsCaps.shaderLevel = 20; // one level: no convolution
    ScriptMapper* mapper = static_cast<ScriptMapper*>(ProduceObject(ClassID_ScriptMapper, 0, kMemBaseObject, 0));
    SetManagerInSlot(kScriptMapper, mapper);
    Shader* blend = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    ASSERT_TRUE(blend->SetScript(ProbeTestShader(
        "Hidden/CubeBlend", "_TexA (\"A\", Cube) = \"\" {} _TexB (\"B\", Cube) = \"\" {} _value (\"t\", Float) = 0",
        "Cull Off ZTest Always ZWrite Off",
        "uniform highp samplerCube _TexA;\nuniform highp samplerCube _TexB;\nuniform highp float _value;\nuniform highp float _Level;\n"
        "in highp vec3 direction;\nout mediump vec4 fragColor;\n"
        "void main() { fragColor = mix(textureLod(_TexA, direction, _Level), textureLod(_TexB, direction, _Level), _value); }\n")));
    m_Shaders.push_back(blend);
    mapper->AddShader(blend, "Hidden/CubeBlend");

    // The red quad 3 units in front (+z) of the probe; the viewer's object lies in the probe's box.
    AddRenderer("Red", Vector3f(0, 0, 23), MakeMaterial(MakeColorShader(1, 0, 0)));
    ReflectionProbe& probe = NewProbe("Probe", Vector3f(0, 0, 20), 2, 0);
    probe.SetBoxSize(Vector3f(40, 40, 40));
    probe.SetClearFlags(kClearSolidColor);
    probe.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    Shader* mirror = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    ASSERT_TRUE(mirror->SetScript(ProbeTestShader(
        "Test/Mirror", "", "Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Off ZTest LEqual ZWrite On",
        "uniform mediump samplerCube zorvo_SpecCube0;\nin highp vec3 direction;\nout mediump vec4 fragColor;\n"
        "void main() { fragColor = vec4(textureLod(zorvo_SpecCube0, vec3(0.0, 0.0, 1.0), 0.0).r, "
        "textureLod(zorvo_SpecCube0, vec3(1.0, 0.0, 0.0), 0.0).g, 0.0, 1.0); }\n")));
    m_Shaders.push_back(mirror);
    CameraTestRenderer& viewer = AddRenderer("Viewer", Vector3f(0, 0, 5), MakeMaterial(mirror));
    viewer.SetReflectionProbeUsage(1);

    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);
    EXPECT_EQ(At(32, 32) & 0xFFFFFF, 0u) << "not rendered yet: the black cube";

    probe.RequestRender();
    RenderCamera(camera);
    ASSERT_TRUE(probe.IsRealtimeTextureReady());
    const uint32_t c = At(32, 32);
    EXPECT_GE(int(c & 0xFF), 250) << "red: the quad ahead of the probe";
    EXPECT_GE(int((c >> 8) & 0xFF), 250) << "green: the probe's clear colour to its side";

    SetManagerInSlot(kScriptMapper, nullptr);
    DeleteObject(mapper);
    gGraphicsCaps.shaderLevel = shaderLevel;
    probe.GetGameObjectPtr()->SetActive(false);
    GetReflectionProbes().ReleaseRenderContexts();
    // The pooled temporaries belong to this test's device; the resource manager goes back to knowing
    // no table, as the other tests of this program expect.
    GetTempRenderTexturePool()->DestroyAll();
    GetBuiltinResourceManager().UnloadAllResources();
    GetBuiltinResourceManager() = BuiltinResourceManager();
    mount.Unmount();
}
