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
        writer.AddObject(rendererID, int16_t(ClassID_MeshRenderer), renderer, ClassID_MeshRenderer);
    }
    return true;
}
