#include "Tools/SampleData/SampleLightProbes.h"

#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"

using namespace SceneRecords;

namespace
{
// The scene's lightmap settings: only the light probes (the rest keeps its defaults).
struct LightmapSettingsRecord
{
    static const char* GetTypeString() { return "LightmapSettings"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_LightProbes> lightProbes;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(lightProbes, "m_LightProbes");
    }
};

// A mesh renderer lit by light probes.
struct ProbeLitRendererRecord
{
    static const char* GetTypeString() { return "MeshRenderer"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    uint8_t castShadows = 0;
    bool receiveShadows = false;
    std::vector<StoredReference<ClassID_Material>> materials;
    bool useLightProbes = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        transfer.Align();
        transfer.Transfer(materials, "m_Materials");
        transfer.Transfer(useLightProbes, "m_UseLightProbes");
        transfer.Align();
    }
};

// A realtime reflection probe that renders once on awake (the engine's defaults otherwise).
struct ReflectionProbeRecord
{
    static const char* GetTypeString() { return "ReflectionProbe"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    int32_t type = 0;
    int32_t mode = 1; // realtime
    int32_t refreshMode = 0; // on awake
    int32_t timeSlicingMode = 2; // no time slicing
    int32_t resolution = 64;
    int32_t updateFrequency = 0;
    int32_t importance = 1;
    Vector3Record boxSize{10, 10, 10};
    Vector3Record boxOffset{0, 0, 0};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t clearFlags = 2; // solid colour
    ColorRecord backgroundColor{0.85f, 0.85f, 0.85f, 1.0f};
    LayerMaskRecord cullingMask;
    float intensityMultiplier = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = false;
    bool boxProjection = false;
    bool renderDynamicObjects = false;
    bool useOcclusionCulling = true;
    StoredReference<ClassID_Texture> customBakedTexture;
    StoredReference<ClassID_Texture> bakedTexture;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(refreshMode, "m_RefreshMode");
        transfer.Transfer(timeSlicingMode, "m_TimeSlicingMode");
        transfer.Transfer(resolution, "m_Resolution");
        transfer.Transfer(updateFrequency, "m_UpdateFrequency");
        transfer.Transfer(importance, "m_Importance");
        transfer.Transfer(boxSize, "m_BoxSize");
        transfer.Transfer(boxOffset, "m_BoxOffset");
        transfer.Transfer(nearClip, "m_NearClip");
        transfer.Transfer(farClip, "m_FarClip");
        transfer.Transfer(shadowDistance, "m_ShadowDistance");
        transfer.Transfer(clearFlags, "m_ClearFlags");
        transfer.Transfer(backgroundColor, "m_BackGroundColor");
        transfer.Transfer(cullingMask, "m_CullingMask");
        transfer.Transfer(intensityMultiplier, "m_IntensityMultiplier");
        transfer.Transfer(blendDistance, "m_BlendDistance");
        transfer.Transfer(hdr, "m_HDR");
        transfer.Transfer(boxProjection, "m_BoxProjection");
        transfer.Transfer(renderDynamicObjects, "m_RenderDynamicObjects");
        transfer.Transfer(useOcclusionCulling, "m_UseOcclusionCulling");
        transfer.Align();
        transfer.Transfer(customBakedTexture, "m_CustomBakedTexture");
        transfer.Transfer(bakedTexture, "m_BakedTexture");
    }
};

// The probe light of the surface: the nine-coefficient evaluation along the world normal.
std::string ProbeLitShaderText()
{
    const std::string program = R"("!!GLES3#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = normalize(mat3(_Object2World) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 zorvo_SHAr;
uniform mediump vec4 zorvo_SHAg;
uniform mediump vec4 zorvo_SHAb;
uniform mediump vec4 zorvo_SHBr;
uniform mediump vec4 zorvo_SHBg;
uniform mediump vec4 zorvo_SHBb;
uniform mediump vec4 zorvo_SHC;
in mediump vec3 worldNormal;
out mediump vec4 fragColor;
void main()
{
    mediump vec4 n = vec4(normalize(worldNormal), 1.0);
    mediump vec3 c = vec3(dot(zorvo_SHAr, n), dot(zorvo_SHAg, n), dot(zorvo_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    c += vec3(dot(zorvo_SHBr, b), dot(zorvo_SHBg, b), dot(zorvo_SHBb, b));
    c += zorvo_SHC.rgb * (n.x * n.x - n.y * n.y);
    fragColor = vec4(max(c, vec3(0.0)), 1.0);
}
#endif
")";
    return "Shader \"Sample/Probe Lit\" {\n  SubShader {\n    Tags { \"RenderType\"=\"Opaque\" }\n    Pass {\n"
           "      Tags { \"LightMode\"=\"ForwardBase\" }\n      Cull Back ZTest LEqual ZWrite On\n"
           "      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}\n";
}

// A probe's light: its colour from every side, brighter from above.
SphericalHarmonicsL2 ProbeLight(float r, float g, float b)
{
    SphericalHarmonicsL2 sh = ConstantProbeLighting(r, g, b);
    for (int c = 0; c < 3; ++c)
        sh.sh[c * 9 + 1] = 0.5f * sh.sh[c * 9]; // the linear term along +Y
    return sh;
}
} // namespace

bool WriteLightProbeDemo(SerializedFileWriter& writer, int64_t& localID, std::string* error)
{
    // The probes: x -3.9 (red) and -1.3 (blue), y -3.0 and -1.5, z 4 and 6.
    std::vector<Vector3f> positions;
    for (int k = 0; k < 8; ++k)
        positions.push_back(Vector3f(k & 1 ? -1.3f : -3.9f, k & 2 ? -1.5f : -3.0f, k & 4 ? 6.0f : 4.0f));
    LightProbesFileRecord probes;
    probes.name = "Sample-LightProbes";
    LightProbeBakeResult baked;
    std::string bakeError;
    if (!BakeLightProbeCells(positions, probes.data, baked, bakeError))
    {
        if (error != nullptr)
            *error = "light probes: " + bakeError;
        return false;
    }
    for (const Vector3f& p : positions)
        probes.coefficients.push_back(StoredSphericalHarmonicsL2(p.x < -2.6f ? ProbeLight(1.0f, 0.1f, 0.1f) : ProbeLight(0.1f, 0.2f, 1.0f)));
    const int64_t probesID = localID++;
    writer.AddObject(probesID, int16_t(ClassID_LightProbes), probes, ClassID_LightProbes);
    LightmapSettingsRecord settings;
    settings.lightProbes = StoredReference<ClassID_LightProbes>{0, probesID};
    writer.AddObject(localID++, int16_t(ClassID_LightmapSettings), settings, ClassID_LightmapSettings);

    ShaderRecord shader;
    shader.name = "Sample-ProbeLit";
    shader.script = ProbeLitShaderText();
    const int64_t shaderID = localID++;
    writer.AddObject(shaderID, int16_t(ClassID_Shader), shader, ClassID_Shader);
    MaterialRecord material;
    material.name = "Sample-ProbeLit";
    material.shader = StoredReference<ClassID_Shader>{0, shaderID};
    const int64_t materialID = localID++;
    writer.AddObject(materialID, int16_t(ClassID_Material), material, ClassID_Material);

    const struct
    {
        const char* name;
        float x;
    } spheres[] = {{"ProbeSphereLeft", -3.2f}, {"ProbeSphereRight", -2.0f}};
    for (const auto& s : spheres)
    {
        const int64_t objectID = localID++;
        const int64_t transformID = localID++;
        const int64_t filterID = localID++;
        const int64_t rendererID = localID++;
        GameObjectRecord object;
        object.name = s.name;
        object.components.push_back(ComponentEntry{});
        object.components.back().component.pathID = transformID;
        object.components.push_back(ComponentEntry{ClassID_MeshFilter, {0, filterID}});
        object.components.push_back(ComponentEntry{ClassID_MeshRenderer, {0, rendererID}});
        TransformRecord transform;
        transform.gameObject.pathID = objectID;
        transform.position = Vector3Record{s.x, -2.4f, 5.0f};
        transform.scale = Vector3Record{0.45f, 0.45f, 0.45f};
        MeshFilterRecord filter;
        filter.gameObject.pathID = objectID;
        filter.mesh = StoredReference<ClassID_Mesh>{2, BuiltinResourceIDs::kIcosphereMesh};
        ProbeLitRendererRecord renderer;
        renderer.gameObject.pathID = objectID;
        renderer.materials.push_back(StoredReference<ClassID_Material>{0, materialID});
        writer.AddObject(objectID, int16_t(ClassID_GameObject), object, ClassID_GameObject);
        writer.AddObject(transformID, int16_t(ClassID_Transform), transform, ClassID_Transform);
        writer.AddObject(filterID, int16_t(ClassID_MeshFilter), filter, ClassID_MeshFilter);
        // More fields than the plain renderer record: a type key of its own, whichever renderer the file
        // holds first.
        writer.AddObject(rendererID, int16_t(ClassID_MeshRenderer), renderer, -12);
    }
    return true;
}

void WriteReflectionProbeDemo(SerializedFileWriter& writer, int64_t& localID)
{
    MaterialRecord green;
    green.name = "Sample-ProbeCube";
    green.shader = StoredReference<ClassID_Shader>{2, BuiltinResourceIDs::kUnlitColorShader};
    green.savedProperties.colors[PropertyNameRecord{"_Color"}] = ColorRecord{0.1f, 0.85f, 0.2f, 1.0f};
    const int64_t greenID = localID++;
    writer.AddObject(greenID, int16_t(ClassID_Material), green, ClassID_Material);
    MaterialRecord mirror;
    mirror.name = "Sample-Mirror";
    mirror.shader = StoredReference<ClassID_Shader>{2, BuiltinResourceIDs::kStandardShader};
    mirror.savedProperties.colors[PropertyNameRecord{"_Color"}] = ColorRecord{0.0f, 0.0f, 0.0f, 1.0f};
    mirror.savedProperties.floats[PropertyNameRecord{"_Glossiness"}] = 1.0f;
    const int64_t mirrorID = localID++;
    writer.AddObject(mirrorID, int16_t(ClassID_Material), mirror, ClassID_Material);

    // The cube left, the sphere right; the probe just right of the cube, its box holding both.
    const struct
    {
        const char* name;
        long long mesh;
        int64_t material;
        Vector3Record position;
        float scale;
    } shapes[] = {
        {"ProbeCube", BuiltinResourceIDs::kCubeMesh, greenID, Vector3Record{1.5f, 2.4f, 4.8f}, 0.32f},
        {"MirrorSphere", BuiltinResourceIDs::kIcosphereMesh, mirrorID, Vector3Record{2.15f, 2.4f, 5.0f}, 0.26f},
    };
    for (const auto& shape : shapes)
    {
        const int64_t objectID = localID++;
        const int64_t transformID = localID++;
        const int64_t filterID = localID++;
        const int64_t rendererID = localID++;
        GameObjectRecord object;
        object.name = shape.name;
        object.components.push_back(ComponentEntry{});
        object.components.back().component.pathID = transformID;
        object.components.push_back(ComponentEntry{ClassID_MeshFilter, {0, filterID}});
        object.components.push_back(ComponentEntry{ClassID_MeshRenderer, {0, rendererID}});
        TransformRecord transform;
        transform.gameObject.pathID = objectID;
        transform.position = shape.position;
        transform.scale = Vector3Record{shape.scale, shape.scale, shape.scale};
        MeshFilterRecord filter;
        filter.gameObject.pathID = objectID;
        filter.mesh = StoredReference<ClassID_Mesh>{2, shape.mesh};
        MeshRendererRecord renderer;
        renderer.gameObject.pathID = objectID;
        renderer.castShadows = 0;
        renderer.receiveShadows = false;
        renderer.materials.push_back(StoredReference<ClassID_Material>{0, shape.material});
        writer.AddObject(objectID, int16_t(ClassID_GameObject), object, ClassID_GameObject);
        writer.AddObject(transformID, int16_t(ClassID_Transform), transform, ClassID_Transform);
        writer.AddObject(filterID, int16_t(ClassID_MeshFilter), filter, ClassID_MeshFilter);
        writer.AddObject(rendererID, int16_t(ClassID_MeshRenderer), renderer, ClassID_MeshRenderer);
    }

    const int64_t probeObjectID = localID++;
    const int64_t probeTransformID = localID++;
    const int64_t probeID = localID++;
    GameObjectRecord probeObject;
    probeObject.name = "RealtimeProbe";
    probeObject.components.push_back(ComponentEntry{});
    probeObject.components.back().component.pathID = probeTransformID;
    probeObject.components.push_back(ComponentEntry{ClassID_ReflectionProbe, {0, probeID}});
    TransformRecord probeTransform;
    probeTransform.gameObject.pathID = probeObjectID;
    probeTransform.position = Vector3Record{1.76f, 2.4f, 4.85f};
    ReflectionProbeRecord probe;
    probe.gameObject.pathID = probeObjectID;
    probe.boxSize = Vector3Record{1.6f, 1.0f, 1.0f};
    probe.nearClip = 0.05f;
    probe.farClip = 50.0f;
    writer.AddObject(probeObjectID, int16_t(ClassID_GameObject), probeObject, ClassID_GameObject);
    writer.AddObject(probeTransformID, int16_t(ClassID_Transform), probeTransform, ClassID_Transform);
    writer.AddObject(probeID, int16_t(ClassID_ReflectionProbe), probe, ClassID_ReflectionProbe);
}
