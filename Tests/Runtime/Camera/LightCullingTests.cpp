// The frame's light records: which lights a camera keeps and how (groups, fades, screen rectangles),
// which of them reach each object and with what weight, how an object's run splits into main,
// per-pixel, vertex and spherical-harmonics lights, and point lights drawn by the additional pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Support/Terrain/NullTerrainManager.h"
#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/PerObjectLights.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/GI/IEnlighten.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Lighting/LightingTestRenderer.h"
#include "Tests/Support/LogCapture.h"

class LightRecords : public CameraGLESTest
{
protected:

    Light& NewLight(int type, const Vector3f& position, float range = 10.0f, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1))
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetRange(range);
        light.SetColor(color);
        return light;
    }

    void Cull(Camera& camera, CullingOutput& output) { camera.CullDefault(output); }
};

TEST_F(LightRecords, DirectionalLightsAndTheMainLight)
{
    Camera& camera = NewCamera();
    {
        CullingOutput output;
        Cull(camera, output);
        EXPECT_TRUE(output.activeLights.lights.empty());
        EXPECT_FALSE(output.activeLights.hasMainLight);
        EXPECT_FALSE(output.activeLights.hasDirectionalShadows);
    }
    // Equal brightness: the first listed wins; render mode 2 is never the main light but is kept.
    Light& notImportant = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    notImportant.SetIntensity(4.0f);
    notImportant.SetRenderMode(2);
    Light& first = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    Light& second = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    second.SetShadowType(0);
    CullingOutput output;
    Cull(camera, output);
    const ActiveLights& active = output.activeLights;
    ASSERT_EQ(active.lights.size(), 3u);
    EXPECT_EQ(active.counts[kActiveDirectional], 3u);
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(active.lights[0].light, &first);
    EXPECT_EQ(active.lights[1].light, &notImportant);
    EXPECT_EQ(active.lights[2].light, &second);
    EXPECT_FALSE(active.hasDirectionalShadows);
    EXPECT_EQ(active.lights[0].screenRect[2], 1.0f);
    EXPECT_TRUE(std::isinf(active.lights[0].worldBox.m_Extent.x));

    // A shadowed light weighs 16 times its brightness in the choice.
    second.SetShadowType(1);
    CullingOutput shadowed;
    Cull(camera, shadowed);
    EXPECT_EQ(shadowed.activeLights.lights[0].light, &second);
    EXPECT_TRUE(shadowed.activeLights.hasDirectionalShadows);
}

TEST_F(LightRecords, LocalLightGroupsFadesAndRectangles)
{
    // The camera looks along +Z with 60 degrees on both axes: the right plane has the unit normal
    // (-cos 30, 0, sin 30) through the origin, so (x, 0, 10) lies 0.866 x - 5 outside it.
    struct Case
    {
        const char* name;
        int type;
        Vector3f position;
        float range;
        int group; // -1: dropped
        float fade;
    };
    const float outside3 = 8.0f / 0.8660254f;  // 3 outside: 1.5 radii of range 2
    const float outside4 = 9.0f / 0.8660254f;  // 4 outside: 2 radii
    const Case cases[] = {
        {"point in view", kLightPoint, Vector3f(0, 0, 10), 1.0f, kActiveVisiblePoint, 1.0f},
        {"point 1.5 radii outside", kLightPoint, Vector3f(outside3, 0, 10), 2.0f, kActiveOffScreenPoint, 0.5f},
        {"point 2 radii outside", kLightPoint, Vector3f(outside4, 0, 10), 2.0f, -1, 0.0f},
        {"point behind the near plane", kLightPoint, Vector3f(0, 0, -1), 1.2f, kActiveOffScreenPoint, 1.0f},
        {"spot in view", kLightSpot, Vector3f(0, 0, 10), 3.0f, kActiveVisibleSpot, 1.0f},
    };
    Camera& camera = NewCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLight(c.type, c.position, c.range);
        CullingOutput output;
        Cull(camera, output);
        const ActiveLights& active = output.activeLights;
        for (int g = 0; g < kActiveLightGroupCount; ++g)
            EXPECT_EQ(active.counts[g], g == c.group ? 1u : 0u) << "group " << g;
        if (c.group >= 0)
        {
            ASSERT_EQ(active.lights.size(), 1u);
            const ActiveLight& e = active.lights[0];
            EXPECT_NEAR(e.fade, c.fade, 1e-4f);
            EXPECT_EQ(e.onScreen, c.group == kActiveVisiblePoint || c.group == kActiveVisibleSpot ? 1 : 0);
            EXPECT_EQ(e.offScreen, e.onScreen ? 0 : 1);
        }
        DestroyTestObject(*m_Objects.back());
        m_Objects.pop_back();
    }

    // A point light of range 1 at z = 10 straight ahead: a centred square whose half size is the
    // cube's nearest face (z = 9) projected, 1 / (9 tan 30).
    NewLight(kLightPoint, Vector3f(0, 0, 10), 1.0f);
    CullingOutput output;
    Cull(camera, output);
    ASSERT_EQ(output.activeLights.lights.size(), 1u);
    const ActiveLight& e = output.activeLights.lights[0];
    const float half = 1.0f / (9.0f * std::tan(3.14159265f / 6.0f)) * 0.5f;
    EXPECT_NEAR(e.screenRect[0], 0.5f - half, 1e-3f);
    EXPECT_NEAR(e.screenRect[1], 0.5f - half, 1e-3f);
    EXPECT_NEAR(e.screenRect[2], 2.0f * half, 1e-3f);
    EXPECT_NEAR(e.screenRect[3], 2.0f * half, 1e-3f);
    EXPECT_FLOAT_EQ(e.worldBox.m_Extent.x, 1.0f);
    EXPECT_EQ(e.crossesNearPlane, 0);
}

TEST_F(LightRecords, UnsupportedLightTypeIsLoggedAndSkipped)
{
    Camera& camera = NewCamera();
    NewLight(7, Vector3f(0, 0, 10));
    LogCapture log;
    CullingOutput output;
    Cull(camera, output);
    EXPECT_EQ(log.Count("Unsupported light type"), 1);
    EXPECT_TRUE(output.activeLights.lights.empty());
}

TEST_F(LightRecords, ObjectLightWeights)
{
    struct Case
    {
        const char* name;
        int type, shadowType, renderMode;
        float brightness, range, d2, weight;
    };
    const Case cases[] = {
        {"shadowed directional", kLightDirectional, 1, 0, 1.0f, 10.0f, 0.0f, 16.0f},
        {"point at distance 0", kLightPoint, 0, 0, 15.0f, 10.0f, 0.0f, 15.0f},
        {"point at distance range / 5", kLightPoint, 0, 0, 2.0f, 10.0f, 4.0f, 1.0f},
        {"important point of brightness 0", kLightPoint, 0, 1, 0.0f, 10.0f, 50.0f, 1000.0f},
        {"not-important directional", kLightDirectional, 1, 2, 0.5f, 10.0f, 0.0f, 8.0f - 1000.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeObjectLightWeight(c.type, c.shadowType, c.renderMode, c.brightness, c.range, c.d2), c.weight) << c.name;
}

TEST_F(LightRecords, ObjectRunsFollowLayersRangesAndCones)
{
    Camera& camera = NewCamera();
    Material* material = MakeMaterial(MakeColorShader(1, 1, 1));
    AddRenderer("Near", Vector3f(0, 0, 5), material, 0);
    AddRenderer("Masked", Vector3f(3, 0, 5), material, 4);
    AddRenderer("Far", Vector3f(0, 0, 40), material, 0);
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    sun.SetCullingMask(~(1u << 4));
    Light& point = NewLight(kLightPoint, Vector3f(0, 0, 3), 5.0f);
    // A spot at (0, 1.5, 3) looking along +Z: its box reaches the quad at z = 5 but its cone (half
    // width 0.35 there) passes above it.
    Light& spot = NewLight(kLightSpot, Vector3f(0, 1.5f, 3), 6.0f);
    spot.SetSpotAngle(20.0f);
    CullingOutput output;
    Cull(camera, output);
    output.WaitForJobs();
    ASSERT_EQ(output.visibleObjects.size(), 3u);
    ASSERT_EQ(output.perObjectLightOffsets.size(), 4u);
    EXPECT_EQ(output.perObjectLightOffsets[0], 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LE(output.perObjectLightOffsets[i], output.perObjectLightOffsets[i + 1]);
    EXPECT_EQ(size_t(output.perObjectLightOffsets[3]), output.perObjectLightIndices.size());
    for (size_t i = 0; i < output.visibleObjects.size(); ++i)
    {
        const VisibleObject& object = output.visibleObjects[i];
        std::vector<const Light*> lights;
        float previous = 1e30f;
        for (int32_t k = output.perObjectLightOffsets[i]; k < output.perObjectLightOffsets[i + 1]; ++k)
        {
            const LightIndexWeight& r = output.perObjectLightIndices[size_t(k)];
            lights.push_back(output.activeLights.lights[size_t(r.index)].light);
            EXPECT_LE(r.weight, previous);
            previous = r.weight;
        }
        const float z = object.worldAABB.m_Center.z;
        const bool masked = object.renderer->GetLayer() == 4;
        SCOPED_TRACE(masked ? "masked" : z > 20 ? "far" : "near");
        const bool hasSun = std::find(lights.begin(), lights.end(), &sun) != lights.end();
        const bool hasPoint = std::find(lights.begin(), lights.end(), &point) != lights.end();
        const bool hasSpot = std::find(lights.begin(), lights.end(), &spot) != lights.end();
        EXPECT_EQ(hasSun, !masked);
        EXPECT_EQ(hasPoint, z < 20);
        EXPECT_FALSE(hasSpot);
    }

    // Lowered to y = 0.5 its cone meets the quad.
    static_cast<Transform*>(spot.GetGameObjectPtr()->GetTransform())->SetPosition(Vector3f(0, 0.5f, 3));
    CullingOutput turned;
    Cull(camera, turned);
    turned.WaitForJobs();
    bool spotReachesNear = false;
    for (size_t i = 0; i < turned.visibleObjects.size(); ++i)
        if (turned.visibleObjects[i].worldAABB.m_Center.z < 20 && turned.visibleObjects[i].worldAABB.m_Center.x == 0)
            for (int32_t k = turned.perObjectLightOffsets[i]; k < turned.perObjectLightOffsets[i + 1]; ++k)
                spotReachesNear |= turned.activeLights.lights[size_t(turned.perObjectLightIndices[size_t(k)].index)].light == &spot;
    EXPECT_TRUE(spotReachesNear);
}

// The split of a hand-made run of six point lights over one object.
TEST_F(LightRecords, ForwardSplitPixelVertexAndFades)
{
    Light* lights[10];
    ActiveLights active;
    for (int i = 0; i < 10; ++i)
    {
        lights[i] = &NewLight(kLightPoint, Vector3f(float(i), 0, 0), 10.0f);
        ActiveLight& e = active.lights.emplace_back();
        e = ActiveLight{};
        e.light = lights[i];
        e.type = kLightPoint;
        e.fade = 1.0f;
    }
    active.counts[kActiveVisiblePoint] = 10;
    const float w[6] = {6.0f, 5.5f, 5.2f, 5.0f, 4.6f, 4.5f};
    LightIndexWeight run[10];
    for (int i = 0; i < 10; ++i)
        run[i] = LightIndexWeight{i, i < 6 ? w[i] : 1.0f};
    const AABB bounds(Vector3f(0, 0, 5), Vector3f(1, 1, 0));
    ForwardLightsSettings settings = {};
    settings.layer = 0;
    settings.lightmapIndices = 0xFFFFFFFFu;
    settings.worldBounds = &bounds;

    dynamic_array<ForwardLightsBlock> blocks(kMemTempAlloc);
    dynamic_array<const ActiveLight*> pool(kMemTempAlloc);
    auto lightAt = [&](const ForwardLightsBlock& b, int k) { return pool[b.firstLight + size_t(k)]->light; };

    // Two pixel lights: 1 and 2, light 2 faded; vertex lights 2 (again), 3, 4, 5; light 6 unused.
    settings.maxPixelLights = 2;
    ComputeForwardLightsForObject(blocks, pool, run, 6, active, settings);
    {
        const ForwardLightsBlock& b = blocks.back();
        EXPECT_EQ(b.mainLight, nullptr);
        ASSERT_EQ(b.pixelLightCount, 2);
        ASSERT_EQ(b.vertexLightCount, 4);
        EXPECT_EQ(lightAt(b, 0), lights[0]);
        EXPECT_EQ(lightAt(b, 1), lights[1]);
        EXPECT_NEAR(b.pixelFade, (w[1] - w[2]) / (w[0] - w[2] + 0.001f), 1e-5f);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(lightAt(b, 2 + k), lights[1 + k]) << k;
        EXPECT_NEAR(b.vertexFade, (w[4] - w[5]) / (w[3] - w[5] + 0.001f), 1e-5f);
    }
    // One pixel light: the cut-off is the first light, so no fade and no repeat.
    settings.maxPixelLights = 1;
    ComputeForwardLightsForObject(blocks, pool, run, 6, active, settings);
    {
        const ForwardLightsBlock& b = blocks.back();
        EXPECT_EQ(b.pixelLightCount, 1);
        EXPECT_EQ(b.pixelFade, 1.0f);
        ASSERT_EQ(b.vertexLightCount, 4);
        EXPECT_EQ(lightAt(b, 1), lights[1]);
    }
    // Lightmapped: lights that are not per-pixel add nothing.
    settings.flags = kForwardLightsLightmapped;
    settings.ambientSH = nullptr;
    ComputeForwardLightsForObject(blocks, pool, run, 6, active, settings);
    {
        const ForwardLightsBlock& b = blocks.back();
        EXPECT_EQ(b.pixelLightCount, 1);
        EXPECT_EQ(b.vertexLightCount, 0);
        for (float c : b.sh)
            EXPECT_EQ(c, 0.0f);
    }
    // Quality count 0: automatic lights stay off the pixel list, an important one does not.
    settings.flags = 0;
    settings.maxPixelLights = 0;
    active.lights[2].renderMode = 1;
    LightIndexWeight important[3] = {{2, 1001.0f}, {0, 6.0f}, {1, 5.0f}};
    ComputeForwardLightsForObject(blocks, pool, important, 3, active, settings);
    {
        const ForwardLightsBlock& b = blocks.back();
        ASSERT_EQ(b.pixelLightCount, 1);
        EXPECT_EQ(lightAt(b, 0), lights[2]);
        EXPECT_EQ(b.vertexLightCount, 2);
    }
    // Vertex-lit passes take the first eight of ten.
    settings.flags = kForwardLightsVertexLit;
    ComputeForwardLightsForObject(blocks, pool, run, 10, active, settings);
    EXPECT_EQ(blocks.back().vertexLightCount, 8);
    EXPECT_EQ(blocks.back().pixelLightCount, 0);
}

class PointLightDraw : public LightRecords
{
protected:
    // A base pass that writes black and an additional pass that adds colour (0.8, 0.4, 0.2) times
    // the light's colour, the cosine towards the light and an attenuation of 1 - (d / range)^2
    // through the light matrix.
    Shader* MakePointLitShader()
    {
        const std::string base = "\"" + GLES3ProgramText(kMvpVertexStage, R"(#version 300 es
out mediump vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }
)") + "\"";
        const std::string add = "\"" + GLES3ProgramText(kMvpWorldPosVertexStage, R"(#version 300 es
uniform mediump vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in highp vec3 worldPos;
out mediump vec4 fragColor;
void main()
{
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w);
    highp vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float atten = max(0.0, 1.0 - dot(lightCoord, lightCoord));
    mediump float diffuse = max(0.0, dot(vec3(0.0, 0.0, -1.0), toLight));
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * atten, 1.0);
}
)") + "\"";
        const std::string text = "Shader \"Test/PointLit\" {\n  Properties { _Color (\"Color\", Color) = (0.8, 0.4, 0.2, 1) }\n"
                                 "  SubShader {\n    Pass {\n      Tags { \"LightMode\"=\"ForwardBase\" }\n"
                                 "      Cull Off ZTest LEqual ZWrite On\n"
                                 "      Program \"vp\" { SubProgram \"gles3 \" { " + base + " } }\n"
                                 "      Program \"fp\" { SubProgram \"gles3 \" { " + base + " } }\n    }\n"
                                 "    Pass {\n      Tags { \"LightMode\"=\"ForwardAdd\" }\n"
                                 "      Cull Off ZTest LEqual ZWrite Off Blend One One\n"
                                 "      Program \"vp\" { SubProgram \"gles3 \" { " + add + " } }\n"
                                 "      Program \"fp\" { SubProgram \"gles3 \" { " + add + " } }\n    }\n  }\n}";
        return KeepShader(text);
    }
};

TEST_F(PointLightDraw, AdditionalPassAddsEachPixelLight)
{
    Camera& camera = NewCamera();
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(MakePointLitShader()));
    RenderCamera(camera);
    ExpectCentre(0, 0, 0);

    // A point light 2 in front of the quad with range 10: attenuation 0.96. No quality settings
    // means no automatic pixel lights, so it is marked important.
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 3), 10.0f);
    light.SetRenderMode(1);
    RenderCamera(camera);
    ExpectCentre(196, 98, 49);
    const ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    EXPECT_TRUE(keywords.IsEnabled(ShaderKeywordMap::Find("POINT")));
    EXPECT_FALSE(keywords.IsEnabled(ShaderKeywordMap::Find("DIRECTIONAL")));

    // A second, green light of range 4 at the same place adds 0.4 x 0.75 to green.
    Light& green = NewLight(kLightPoint, Vector3f(0, 0, 3), 4.0f, ColorRGBAf(0, 1, 0, 1));
    green.SetRenderMode(1);
    RenderCamera(camera);
    ExpectCentre(196, 174, 49);

    // Out of reach (range 1.5 at distance 2) a light is not in the object's run at all.
    green.SetRange(1.5f);
    RenderCamera(camera);
    ExpectCentre(196, 98, 49);
}

// The scene's lightmap settings: GI settings for everyone, and the lightmaps and keywords an object's
// passes get from its two lightmap indices.
TEST_F(LightRecords, LightmapSettingsAndObjectLightmaps)
{
    EXPECT_EQ(GetGISettings().m_IndirectOutputScale, 1.0f);
    EXPECT_TRUE(GetGISettings().m_EnableRealtimeLightmaps);

    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    SetManagerInSlot(kLightmapSettings, settings);
    settings->GetGISettingsForEdit().m_IndirectOutputScale = 3.0f;
    EXPECT_EQ(GetGISettings().m_IndirectOutputScale, 3.0f);
    EXPECT_EQ(settings->GetLightmapsMode(), 1);
    EXPECT_EQ(settings->GetRuntimeCPUUsage(), 25);

    Texture2D* lightmap = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    lightmap->InitTexture(4, 4, kTexFormatRGBA32, 0);
    LightmapData data[2];
    data[0].m_Lightmap = PPtr<LightmapTextureRef>(lightmap->GetInstanceID());
    data[1].m_IndirectLightmap = PPtr<LightmapTextureRef>(lightmap->GetInstanceID());
    settings->SetLightmaps(data, 2);
    const int32_t realtime[1][3] = {{71, 72, 73}};
    settings->SetRealtimeLightmapTextures(realtime, 1);

    const ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    auto on = [&](const char* name) { return keywords.IsEnabled(ShaderKeywordMap::Find(name)); };
    auto bound = [&](const char* name) {
        int index = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindTexture(name, index));
        return int32_t(m_Device->GetBuiltinParamValues().texEnvs[index].textureID);
    };
    const int32_t lightmapID = int32_t(lightmap->GetTextureID());
    const int32_t blackID = int32_t(BuiltinTextures::GetBlackTextureID());

    SetupObjectLightmaps(settings, 0, 0xFFFF);
    EXPECT_TRUE(on("LIGHTMAP_ON"));
    EXPECT_TRUE(on("DIRLIGHTMAP_COMBINED"));
    EXPECT_TRUE(on("DYNAMICLIGHTMAP_OFF"));
    EXPECT_EQ(bound("zorvo_Lightmap"), lightmapID);
    EXPECT_EQ(bound("zorvo_LightmapInd"), blackID);

    SetupObjectLightmaps(settings, 5, 0);
    EXPECT_EQ(bound("zorvo_Lightmap"), 0);
    EXPECT_TRUE(on("DYNAMICLIGHTMAP_ON"));
    EXPECT_EQ(bound("zorvo_DynamicLightmap"), 71);
    EXPECT_EQ(bound("zorvo_DynamicDirectionality"), 72);

    SetupObjectLightmaps(settings, 0xFFFE, 0xFFFF);
    EXPECT_TRUE(on("LIGHTMAP_OFF"));
    EXPECT_TRUE(on("DIRLIGHTMAP_OFF"));
    EXPECT_FALSE(on("DIRLIGHTMAP_COMBINED"));
    EXPECT_FALSE(on("LIGHTMAP_ON"));

    float decode[4];
    SetColorSpaceForTests(0);
    settings->GetRealtimeLightmapDecodeValues(decode);
    EXPECT_FLOAT_EQ(decode[0], 5.0f);
    EXPECT_FLOAT_EQ(decode[1], 0.45454547f);
    SetColorSpaceForTests(1);
    settings->GetRealtimeLightmapDecodeValues(decode);
    EXPECT_FLOAT_EQ(decode[1], 1.0f);
    SetColorSpaceForTests(0);

    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(settings);
    DeleteObject(lightmap);
    EXPECT_EQ(GetGISettings().m_IndirectOutputScale, 1.0f);
}

// The vertex-lit path hands each object's lights to its vertex passes: colour, position in view
// space and the light count.
TEST_F(PointLightDraw, VertexLitPassesGetTheObjectLights)
{
    const std::string program = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform mediump vec4 _Color;
uniform mediump vec4 zorvo_LightColor0;
uniform highp vec4 zorvo_LightPosition0;
uniform highp vec4 zorvo_VertexLightParams;
in highp vec4 in_POSITION0;
out mediump vec3 lit;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // The light 2 in front of the camera sits at view-space z = -3 (the view looks along -z).
    mediump float placed = abs(zorvo_LightPosition0.z + 3.0) < 0.01 && zorvo_LightPosition0.w == 1.0 ? 1.0 : 0.0;
    lit = _Color.rgb * zorvo_LightColor0.rgb * zorvo_VertexLightParams.x * 0.5 * placed;
}
#endif
#ifdef FRAGMENT
#version 300 es
in mediump vec3 lit;
out mediump vec4 fragColor;
void main() { fragColor = vec4(lit, 1.0); }
#endif
")";
    const std::string text = "Shader \"Test/VertexLit\" {\n  Properties { _Color (\"Color\", Color) = (0.8, 0.4, 0.2, 1) }\n"
                             "  SubShader {\n    Pass {\n      Tags { \"LightMode\"=\"Vertex\" }\n"
                             "      Cull Off ZTest LEqual ZWrite On\n"
                             "      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n"
                             "      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
    Shader* shader = KeepShader(text);

    Camera& camera = NewCamera();
    camera.SetRenderingPathValue(kRenderPathVertexLit);
    AddRenderer("Lit", Vector3f(0, 0, 5), MakeMaterial(shader));
    RenderCamera(camera);
    ExpectCentre(0, 0, 0);

    NewLight(kLightPoint, Vector3f(0, 0, 3), 10.0f);
    RenderCamera(camera);
    ExpectCentre(102, 51, 25);
    EXPECT_TRUE(Quillon::GetGlobalShaderProperties().keywords.IsEnabled(ShaderKeywordMap::Find("POINT")));

    // A second light doubles the count the pass sees.
    NewLight(kLightPoint, Vector3f(0, 0, 3), 8.0f);
    RenderCamera(camera);
    ExpectCentre(204, 102, 51);
}

// The light matrix by light kind, and the scissor rectangle of an additional light.
TEST_F(LightRecords, LightMatrixAndScissorRectangle)
{
    auto lightMatrix = []() {
        const int32_t index = PropertyNameToIndex("_LightMatrix0");
        return Matrix4x4f(Quillon::GetBuiltinParamValues().matrices[uint32_t(index) & kShaderPropIndexMask]);
    };
    // A point light of range 4 at (1, 2, 3): the matrix maps (1, 2, 7) to (0, 0, 1).
    Light& point = NewLight(kLightPoint, Vector3f(1, 2, 3), 4.0f);
    point.UpdateCachedTransform();
    ComputeLightMatrix(point, point.GetWorldToLightMatrix());
    Vector3f p = lightMatrix().MultiplyPoint3(Vector3f(1, 2, 7));
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);

    // A spot light of 90 degrees: w = z x 2 tan 45 = 2z, so a point at the cone's edge projects to 0.5.
    Light& spot = NewLight(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    spot.SetSpotAngle(90.0f);
    spot.UpdateCachedTransform();
    ComputeLightMatrix(spot, spot.GetWorldToLightMatrix());
    const Vector4f h = lightMatrix().MultiplyVector4(Vector4f(5, 0, 5, 1));
    EXPECT_NEAR(h.x / h.w, 0.5f, 1e-4f);
    EXPECT_NEAR(h.w, 1.0f, 1e-4f);

    // A plain directional light leaves the matrix as it was.
    const Matrix4x4f before = lightMatrix();
    Light& sun = NewLight(kLightDirectional, Vector3f(5, 5, 5));
    sun.UpdateCachedTransform();
    ComputeLightMatrix(sun, sun.GetWorldToLightMatrix());
    EXPECT_TRUE(CompareApproximately(lightMatrix(), before, 0.0f));

    // Quarter of a 64 x 64 camera starting at (8, 8): the rectangle rounds to whole pixels.
    const bool wasEnabled = m_Device->IsScissorEnabled();
    const RectInt saved = m_Device->GetScissorRect();
    const float rect[4] = {0.25f, 0.5f, 0.26f, 0.25f};
    const float camera[4] = {8, 8, 64, 64};
    SetLightScissorRect(rect, camera);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    const RectInt r = m_Device->GetScissorRect();
    EXPECT_EQ(r.x, 24);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 17); // far edge 8 + 0.51 x 64 = 40.64 -> 41
    EXPECT_EQ(r.height, 16);
    RestoreScissorRect(wasEnabled, saved);
    EXPECT_EQ(m_Device->IsScissorEnabled(), wasEnabled);
}

// Loaded values are brought into range, cookies of the wrong kind are dropped, and a light needs
// intensity and extent to light anything.
TEST_F(LightRecords, ConsistencyAndRenderable)
{
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 0));
    light.SetIntensity(12.0f);
    EXPECT_EQ(light.GetIntensity(), 8.0f);
    light.SetIntensity(-1.0f);
    EXPECT_FALSE(light.IsRenderable(~0u));
    light.SetIntensity(1.0f);
    EXPECT_TRUE(light.IsRenderable(~0u));
    light.SetRange(0.0f);
    EXPECT_FALSE(light.IsRenderable(~0u));
    light.SetRange(5.0f);
    light.SetType(kLightSpot);
    light.SetSpotAngle(0.0f);
    EXPECT_FALSE(light.IsRenderable(~0u));

    light.SetType(9);
    light.SetSpotAngle(200.0f);
    light.SetRange(-2.0f);
    light.SetLightmapping(3);
    light.CheckConsistency();
    EXPECT_EQ(light.GetType(), kLightArea);
    EXPECT_EQ(light.GetSpotAngle(), 179.0f);
    EXPECT_EQ(light.GetRange(), 0.0f);
    EXPECT_EQ(light.GetLightmapping(), 4);

    Texture2D* flat = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    flat->InitTexture(4, 2, kTexFormatRGBA32, 0);
    light.SetCookie(flat);
    light.SetType(kLightPoint);
    light.CheckConsistency();
    EXPECT_FALSE(light.HasCookie()); // a point light takes cube maps only
    light.SetCookie(flat);
    light.SetType(kLightSpot);
    {
        LogCapture log;
        light.CheckConsistency();
        EXPECT_TRUE(log.Contains("Spotlight cookies must be square (width and height must be equal)"));
    }
    EXPECT_FALSE(light.HasCookie());
    DeleteObject(flat);
}

TEST_F(LightRecords, ListedLightsOfTypeByLayer)
{
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    Light& masked = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    masked.SetCullingMask(~(1u << 8));
    NewLight(kLightPoint, Vector3f(0, 0, 0));
    dynamic_array<Light*> found(kMemTempAlloc);
    GetListedLightsOfType(kLightDirectional, 8, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &sun);
    GetListedLightsOfType(kLightDirectional, 40, found); // only the low 5 bits of the layer count
    EXPECT_EQ(found.size(), 1u);
    GetListedLightsOfType(kLightDirectional, 0, found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(sun.GetEffectiveLightmapping(), 4);
    sun.SetType(kLightArea);
    EXPECT_EQ(sun.GetEffectiveLightmapping(), 2);
}

// Objects that different lights reach still share a batch when their pass reads no per-object
// lights; lit base passes do not.
TEST_F(PointLightDraw, UnlitPassesBatchAcrossDifferentLights)
{
    Camera& camera = NewCamera();
    Material* unlit = MakeMaterial(MakeColorShader(1, 0, 0));
    CameraTestRenderer& a = AddRenderer("a", Vector3f(-2, 0, 10), unlit);
    CameraTestRenderer& b = AddRenderer("b", Vector3f(2, 0, 10), unlit);
    a.SetCanBatch(true);
    b.SetCanBatch(true);
    // Only a is within the light's range.
    NewLight(kLightPoint, Vector3f(-2, 0, 9), 2.0f);
    RenderCamera(camera);
    EXPECT_EQ(a.multiDraws + b.multiDraws, 1);

    Material* lit = MakeMaterial(MakePointLitShader());
    CameraTestRenderer& c = AddRenderer("c", Vector3f(-2, 3, 10), lit);
    CameraTestRenderer& d = AddRenderer("d", Vector3f(2, 3, 10), lit);
    c.SetCanBatch(true);
    d.SetCanBatch(true);
    NewLight(kLightPoint, Vector3f(-2, 3, 9), 2.0f).SetRenderMode(1);
    c.multiDraws = d.multiDraws = 0;
    CameraTestDrawTrace().clear();
    RenderCamera(camera);
    // c: base pass and one additional pass, d: base pass alone, none of them batched together.
    EXPECT_EQ(std::count(CameraTestDrawTrace().begin(), CameraTestDrawTrace().end(), "c"), 2);
    EXPECT_EQ(std::count(CameraTestDrawTrace().begin(), CameraTestDrawTrace().end(), "d"), 1);
    EXPECT_EQ(c.multiDraws + d.multiDraws, 0);
}

// Lightmaps of additively loaded scenes: appended with their range, refused past the limit, cut out
// again on unload with the later renderers' indices moved down.
TEST_F(LightRecords, SceneLightmapRangesAppendAndRemove)
{
    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kLightmapSettings, settings);
    std::vector<LightmapData> three(3), two(2);
    settings->AppendLightmaps(1, three.data(), 0);
    EXPECT_TRUE(settings->GetLightmapSceneRanges().empty());
    settings->AppendLightmaps(1, three.data(), 3);
    settings->AppendLightmaps(2, two.data(), 2);
    settings->AppendLightmaps(3, two.data(), 2);
    ASSERT_EQ(settings->GetLightmaps().size(), 7u);
    ASSERT_EQ(settings->GetLightmapSceneRanges().size(), 3u);
    EXPECT_EQ(settings->GetLightmapSceneRanges()[2].first, 5);

    // A renderer of scene 3 (baked index 5) and one of scene 1 (index 1).
    Material* material = MakeMaterial(MakeColorShader(1, 1, 1));
    CameraTestRenderer& third = AddRenderer("third", Vector3f(0, 0, 5), material);
    CameraTestRenderer& first = AddRenderer("first", Vector3f(1, 0, 5), material);
    third.SetLightmapIndexInt(5, 0);
    first.SetLightmapIndexInt(1, 0);

    // Unloading the middle scene moves scene 3 down by two.
    LightmapSettings::OnSceneUnloaded(2);
    EXPECT_EQ(settings->GetLightmaps().size(), 5u);
    ASSERT_EQ(settings->GetLightmapSceneRanges().size(), 2u);
    EXPECT_EQ(settings->GetLightmapSceneRanges()[1].first, 3);
    EXPECT_EQ(third.GetLightmapIndex(0), 3);
    EXPECT_EQ(first.GetLightmapIndex(0), 1);
    // Unloading the last scene moves nothing.
    EXPECT_EQ(settings->RemoveLightmaps(3), 0xFFFFFFFFull);
    EXPECT_EQ(settings->RemoveLightmaps(42), 0xFFFFFFFFull);

    // 65530 present: 3 more fit, 4 do not.
    std::vector<LightmapData> many(65530 - 3);
    settings->AppendLightmaps(4, many.data(), int(many.size()));
    ASSERT_EQ(settings->GetLightmaps().size(), 65530u);
    {
        LogCapture log;
        settings->AppendLightmaps(5, three.data(), 3);
        std::vector<LightmapData> four(4);
        settings->AppendLightmaps(6, four.data(), 4);
        EXPECT_TRUE(log.Contains("Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    }
    EXPECT_EQ(settings->GetLightmaps().size(), 65533u);

    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(settings);
}

namespace
{
LightmapSettings* NewLightmapSettings()
{
    return static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
}

// Lightmap settings installed as the manager, with the three lightmaps a first scene loaded.
LightmapSettings* LoadFirstSceneLightmaps()
{
    LightmapSettings* current = NewLightmapSettings();
    SetManagerInSlot(kLightmapSettings, current);
    std::vector<LightmapData> three(3);
    current->SetLightmaps(three.data(), 3);
    LightmapSettings::OnSceneLoaded(1, nullptr, 0);
    return current;
}
} // namespace

// An additively loaded scene's lightmap settings merge into the current ones and are destroyed;
// a single load resets the ranges to the loaded scene.
TEST_F(LightRecords, LoadedSceneLightmapsMergeIntoTheCurrentSettings)
{
    LightmapSettings* current = LoadFirstSceneLightmaps();
    std::vector<LightmapData> two(2);
    ASSERT_EQ(current->GetLightmapSceneRanges().size(), 1u);
    EXPECT_EQ(current->GetLightmapSceneRanges()[0].count, 3);

    LightmapSettings* loaded = NewLightmapSettings();
    loaded->SetLightmaps(two.data(), 2);
    loaded->SetLightmapsMode(2);
    const int loadedID = loaded->GetInstanceID();
    LoadedObjectQueue queue;
    queue.Add(*loaded);
    {
        LogCapture log;
        LightmapSettings::OnSceneLoaded(2, &queue, 1);
        EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: 1. Loaded: 2. Will use: 1."));
    }
    EXPECT_EQ(current->GetLightmaps().size(), 5u);
    ASSERT_EQ(current->GetLightmapSceneRanges().size(), 2u);
    EXPECT_EQ(current->GetLightmapSceneRanges()[1].first, 3);
    EXPECT_EQ(current->GetLightmapsMode(), 1);
    EXPECT_EQ(FindObjectInRegistry(loadedID), nullptr);

    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(current);
}

// A mixed-mode baked light (bake mode 1) whose shadows cannot be seen keeps its entry in the visible
// group but is taken off the screen; without quality settings the shadow distance is 0.
TEST_F(LightRecords, MixedBakedLightBeyondTheShadowDistanceLeavesTheScreen)
{
    Camera& camera = NewCamera();
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 10), 1.0f);
    light.SetActuallyLightmapped(true);
    light.SetLightmapping(1);
    CullingOutput output;
    Cull(camera, output);
    ASSERT_EQ(output.activeLights.counts[kActiveVisiblePoint], 1u);
    const ActiveLight& e = output.activeLights.lights[0];
    EXPECT_EQ(e.bakeMode, 1);
    EXPECT_EQ(e.shadowVisible, 0);
    EXPECT_EQ(e.onScreen, 0);
    EXPECT_EQ(e.screenRect[2], 0.0f);
    // Fully baked (mode 2) lights do not light in real time at all.
    light.SetLightmapping(2);
    CullingOutput baked;
    Cull(camera, baked);
    EXPECT_TRUE(baked.activeLights.lights.empty());
}

// The vertex-lit light list: a count of at most 8, then pointers to the active lights the weighted
// entries name, appended after what the buffer already holds; an index outside the frame's lights
// ends the list.
TEST(VertexLightList, CountAndPointersAreAppended)
{
    ActiveLights active;
    active.lights.resize_initialized(10);
    LightIndexWeight weighted[10];
    for (int i = 0; i < 10; ++i)
        weighted[i] = LightIndexWeight{9 - i, float(10 - i)};
    struct Case
    {
        int count;
        int written;
        int badIndexAt; // -1: none
    };
    const Case cases[] = {{0, 0, -1}, {3, 3, -1}, {8, 8, -1}, {10, 8, -1}, {5, 2, 2}};
    for (const Case& c : cases)
    {
        LightIndexWeight list[10];
        std::copy(std::begin(weighted), std::end(weighted), list);
        if (c.badIndexAt >= 0)
            list[c.badIndexAt].index = 10;
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        buffer.push_back(0xAB);
        WriteVertexLightList(buffer, list, c.count, active);
        ASSERT_EQ(buffer.size(), 1 + sizeof(int32_t) + size_t(c.written) * sizeof(void*)) << c.count;
        EXPECT_EQ(buffer[0], 0xAB);
        int32_t count = -1;
        std::memcpy(&count, buffer.data() + 1, sizeof(count));
        EXPECT_EQ(count, c.written);
        for (int i = 0; i < c.written; ++i)
        {
            const ActiveLight* p = nullptr;
            std::memcpy(&p, buffer.data() + 1 + sizeof(int32_t) + size_t(i) * sizeof(p), sizeof(p));
            EXPECT_EQ(p, &active.lights[size_t(9 - i)]) << c.count << " entry " << i;
        }
    }
}

// A probe-lit object takes the interpolated probe light instead of the ambient; lightmapped objects
// and objects without probe use keep the ambient.
TEST_F(LightRecords, ForwardLightsOfProbeLitObjectsComeFromTheProbes)
{
    LightProbes* probes = static_cast<LightProbes*>(ProduceObject(ClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(probes, nullptr);
    LightProbeData& data = probes->GetData();
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    for (int p = 0; p < 4; ++p)
    {
        data.m_Positions.push_back(corners[p]);
        StoredSphericalHarmonicsL2 sh;
        sh.sh[0] = float(p + 1); // red constant term: 1, 2, 3, 4
        probes->GetBakedCoefficients().push_back(sh);
    }
    Tetrahedron cell;
    const int32_t indices[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = indices[i];
        cell.neighbors[i] = 0;
    }
    cell.matrix.e[0][0] = cell.matrix.e[1][1] = cell.matrix.e[2][2] = 0.25f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);

    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    PPtr<LightProbesRef> reference;
    reference.SetInstanceID(probes->GetInstanceID());
    settings->SetLightProbesReference(reference);
    SetManagerInSlot(kLightmapSettings, settings);
    EXPECT_TRUE(settings->HasLightProbePositions());
    EXPECT_TRUE(settings->HasLightProbeTetrahedra());

    LightingTestRenderer probeLit;
    BaseRenderer* renderer = &probeLit;
    renderer->SetLightProbeUsage(1);
    renderer->GetProbeSlot() = -1;

    float ambient[27] = {};
    ambient[0] = 100.0f;
    const AABB bounds(Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.5f)); // weights .25, .25, .25, .25
    ForwardLightsSettings fs = {};
    fs.ambientSH = ambient;
    fs.lightmapIndices = 0xFFFFFFFFu;
    fs.worldBounds = &bounds;
    fs.renderer = renderer;
    fs.lightProbeUsage = 1;
    ActiveLights active;
    dynamic_array<ForwardLightsBlock> blocks(kMemTempAlloc);
    dynamic_array<const ActiveLight*> pool(kMemTempAlloc);

    SphericalHarmonicsL2 expected;
    expected.Clear();
    expected.sh[0] = 0.25f * (1 + 2 + 3 + 4);
    if (::GetActiveColorSpace() == 0)
        expected.ConvertToGammaSpace();

    struct Case
    {
        const char* what;
        uint32_t flags;
        uint32_t lightmapIndices;
        bool probeLit;
    };
    const Case cases[] = {{"interpolated", kForwardLightsProbesMode1 | kForwardLightsProbesMode2, 0xFFFFFFFFu, true},
                          {"probes off", 0, 0xFFFFFFFFu, false},
                          {"lightmapped", kForwardLightsProbesMode1, 0xFFFF0003u, false}};
    for (const Case& c : cases)
    {
        fs.flags = c.flags;
        fs.lightmapIndices = c.lightmapIndices;
        ComputeForwardLightsForObject(blocks, pool, nullptr, 0, active, fs);
        const ForwardLightsBlock& b = blocks.back();
        if (c.probeLit)
        {
            for (int i = 0; i < 27; ++i)
                EXPECT_NEAR(b.sh[i], expected.sh[i], 1e-4f) << c.what << " " << i;
            EXPECT_EQ(renderer->GetProbeSlot(), 0) << "the found cell is cached";
        }
        else
            EXPECT_EQ(b.sh[0], 100.0f) << c.what;
    }

    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(settings);
    DeleteObject(probes);
}

// Objects lit by baked data (a static lightmap, or light probes outside the vertex-lit path) do not
// take mixed-mode baked lights; the realtime light reaches every object.
TEST_F(LightRecords, BakedLitObjectsSkipMixedBakedLights)
{
    LightProbes* probes = static_cast<LightProbes*>(ProduceObject(ClassID_LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
    LightProbeData& data = probes->GetData();
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    for (const Vector3f& corner : corners)
    {
        data.m_Positions.push_back(corner);
        probes->GetBakedCoefficients().push_back(StoredSphericalHarmonicsL2());
    }
    Tetrahedron cell;
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = i;
        cell.neighbors[i] = 0;
    }
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    LightmapSettings* settings =
        static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetLightProbesReference(PPtr<LightProbesRef>(probes->GetInstanceID()));
    SetManagerInSlot(kLightmapSettings, settings);

    Material* material = MakeMaterial(MakeColorShader(1, 1, 1));
    CameraTestRenderer& plain = AddRenderer("Plain", Vector3f(-1.5f, 0, 5), material);
    CameraTestRenderer& probeLit = AddRenderer("ProbeLit", Vector3f(0, 0, 5), material);
    probeLit.SetLightProbeUsage(1);
    CameraTestRenderer& lightmapped = AddRenderer("Lightmapped", Vector3f(1.5f, 0, 5), material);
    lightmapped.SetLightmapIndexInt(3, 0);
    Light& mixed = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    mixed.SetActuallyLightmapped(true);
    mixed.SetLightmapping(1);
    Light& realtime = NewLight(kLightPoint, Vector3f(0, 0, 4), 10.0f);

    struct Case
    {
        int path;
        const Light* plain[2];
        const Light* probeLit[2];
        const Light* lightmapped[2];
    };
    const Case cases[] = {
        {kRenderPathForward, {&mixed, &realtime}, {&realtime, nullptr}, {&realtime, nullptr}},
        {kRenderPathVertexLit, {&mixed, &realtime}, {&mixed, &realtime}, {&realtime, nullptr}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Camera& camera = NewCamera();
        camera.SetRenderingPathValue(c.path);
        CullingOutput output;
        Cull(camera, output);
        output.WaitForJobs();
        ASSERT_EQ(output.perObjectLightOffsets.size(), output.visibleObjects.size() + 1);
        for (size_t i = 0; i < output.visibleObjects.size(); ++i)
        {
            const BaseRenderer* renderer = output.visibleObjects[i].renderer;
            const Light* const* want = renderer == &plain ? c.plain : renderer == &probeLit ? c.probeLit : c.lightmapped;
            std::vector<const Light*> got;
            for (int32_t k = output.perObjectLightOffsets[i]; k < output.perObjectLightOffsets[i + 1]; ++k)
                got.push_back(output.activeLights.lights[size_t(output.perObjectLightIndices[size_t(k)].index)].light);
            std::sort(got.begin(), got.end());
            std::vector<const Light*> expected;
            for (int k = 0; k < 2; ++k)
                if (want[k] != nullptr)
                    expected.push_back(want[k]);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << (renderer == &plain ? "plain" : renderer == &probeLit ? "probe-lit" : "lightmapped");
        }
        camera.GetGameObjectPtr()->SetActive(false);
    }
    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(settings);
    DeleteObject(probes);
}

// On the deferred paths an object is lit per object only when the path's base pass cannot take it.
TEST_F(LightRecords, DeferredPathsLightPerObjectOnlyWhatTheBasePassLeaves)
{
    auto shaderWithPass = [this](const std::string& lightMode, const std::string& queue) {
        return MakeMaterial(MakeColorShader(1, 1, 1, queue.empty() ? "" : "\"Queue\"=\"" + queue + "\"",
                                            lightMode.empty() ? "" : "\"LightMode\"=\"" + lightMode + "\""));
    };
    Material* deferred = shaderWithPass("Deferred", "");
    Material* prePass = shaderWithPass("PrePassBase", "");
    Material* forward = shaderWithPass("ForwardBase", "");
    Material* transparentDeferred = shaderWithPass("Deferred", "Transparent");
    struct Case
    {
        const char* what;
        std::vector<Material*> materials;
        bool forwardPath, lighting, shading;
    };
    const Case cases[] = {
        {"deferred pass", {deferred}, true, true, false},
        {"light pre-pass base", {prePass}, true, false, true},
        {"forward only", {forward}, true, true, true},
        {"deferred pass past queue 2500", {transparentDeferred}, true, true, true},
        {"one material of two without the pass", {deferred, forward}, true, true, true},
        {"both materials with the pass", {deferred, deferred}, true, true, false},
    };
    for (const Case& c : cases)
    {
        CameraTestRenderer& renderer = AddRenderer(c.what, Vector3f(0, 0, 5), c.materials[0]);
        for (size_t k = 1; k < c.materials.size(); ++k)
            renderer.AddMaterial(c.materials[k]);
        EXPECT_TRUE(RendererNeedsPerObjectLights(renderer, kRenderPathVertexLit)) << c.what;
        EXPECT_EQ(RendererNeedsPerObjectLights(renderer, kRenderPathForward), c.forwardPath) << c.what;
        EXPECT_EQ(RendererNeedsPerObjectLights(renderer, kRenderPathDeferredLighting), c.lighting) << c.what;
        EXPECT_EQ(RendererNeedsPerObjectLights(renderer, kRenderPathDeferredShading), c.shading) << c.what;
    }
}

namespace
{
// The realtime-GI manager and the terrain module as the lightmap settings' scene hooks call them.
class LightmapHookGI : public IEnlighten
{
public:
    bool UpdateRendererEmission(BaseRenderer&, const ColorRGBAf&) override { return false; }
    bool UpdateRendererMaterials(int) override { return false; }
    void LoadScene(int sceneHandle) override { calls.push_back("LoadScene " + std::to_string(sceneHandle)); }
    void LoadGIData(const std::string& folder) override { calls.push_back("LoadGIData '" + folder + "'"); }
    void UpdateAllMaterials() override {}
    std::vector<std::string> calls;
};

class LightmapHookTerrains : public NullTerrainManager
{
public:
    void OffsetLightmapIndices(const std::vector<Object*>& objects, int staticOffset, int dynamicOffset) override
    {
        calls.push_back("Offset " + std::to_string(objects.size()) + " " + std::to_string(staticOffset) + " " + std::to_string(dynamicOffset));
    }
    void CompactLightmapIndices(int staticThreshold, int staticDelta, int dynamicThreshold, int dynamicDelta) override
    {
        calls.push_back("Compact " + std::to_string(staticThreshold) + " " + std::to_string(staticDelta) + " " +
                        std::to_string(dynamicThreshold) + " " + std::to_string(dynamicDelta));
    }
    std::vector<std::string> calls;
};
} // namespace

// Scene loads reach the realtime-GI manager and the terrains: every load asks the GI manager for the
// scene's data, an additive load shifts the terrains' indices, an unload compacts them and (when the
// scene brought GI systems) has the GI manager drop what the mapping no longer names.
TEST_F(LightRecords, SceneLoadsReachRealtimeGIAndTerrains)
{
    LightmapHookGI gi;
    LightmapHookTerrains terrains;
    SetIEnlighten(&gi);
    SetITerrainManager(&terrains);
    LightmapSettings* current = LoadFirstSceneLightmaps();
    std::vector<LightmapData> two(2);

    // Scene 2: two lightmaps and one GI system with its atlas.
    LightmapSettings* loaded = NewLightmapSettings();
    loaded->SetLightmaps(two.data(), 2);
    EnlightenSceneMapping& mapping = loaded->GetEnlightenSceneMapping();
    EnlightenRendererInformation renderer;
    renderer.systemId = 0;
    mapping.GetRenderers().push_back(renderer);
    EnlightenSystemInformation system;
    system.rendererIndex = 0;
    system.rendererSize = 1;
    system.atlasIndex = 0;
    mapping.GetSystems().push_back(system);
    mapping.GetSystemAtlases().push_back(EnlightenSystemAtlasInformation());
    mapping.BuildRendererIndexMap();
    LoadedObjectQueue queue;
    queue.Add(*loaded);
    LightmapSettings::OnSceneLoaded(2, &queue, 1);
    // Scene 3: lightmaps only.
    LightmapSettings* third = NewLightmapSettings();
    third->SetLightmaps(two.data(), 2);
    LoadedObjectQueue thirdQueue;
    thirdQueue.Add(*third);
    LightmapSettings::OnSceneLoaded(3, &thirdQueue, 5);
    // A scene without lightmap settings still reaches the GI manager.
    LoadedObjectQueue empty;
    LightmapSettings::OnSceneLoaded(4, &empty, 1);

    LightmapSettings::OnSceneUnloaded(2);
    LightmapSettings::OnSceneUnloaded(3);
    const std::vector<std::string> giCalls = {"LoadScene 1", "LoadScene 2", "LoadScene 3", "LoadScene 4", "LoadGIData ''"};
    EXPECT_EQ(gi.calls, giCalls);
    const std::vector<std::string> terrainCalls = {"Offset 1 3 0", "Offset 1 5 1", "Compact 5 -2 -1 0", "Compact -1 0 -1 0"};
    EXPECT_EQ(terrains.calls, terrainCalls);
    EXPECT_EQ(current->GetLightmaps().size(), 3u);
    EXPECT_TRUE(current->GetEnlightenSceneMapping().GetSystems().empty());

    SetIEnlighten(nullptr);
    SetITerrainManager(nullptr);
    SetManagerInSlot(kLightmapSettings, nullptr);
    DeleteObject(current);
}
