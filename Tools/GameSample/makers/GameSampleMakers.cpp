// The makers of what the game sample's content cannot say as data (GameSampleMakers.h).

#include "Tools/GameSample/makers/GameSampleMakers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/PathFinding/GridGraph.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/RecordFields.h"
#include "Tools/Content/StoredJson.h"
#include "Tools/GameSample/makers/GameSampleCharacters.h"
#include "Tools/GameSample/makers/GameSampleMeshes.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/Tables/TableTool.h"

namespace GameSampleMakerParts
{
using Content::Json;
using Content::MakerEntry;
using GameSampleMeshes::MeshBuilder;

std::vector<uint8_t> Rgb(const Json& with, const char* key, std::vector<int> fallback)
{
    const std::vector<int> rgb = with.value(key, fallback);
    if (rgb.size() != 3)
        throw std::invalid_argument(std::string("\"") + key + "\" is [r, g, b]");
    return {uint8_t(std::clamp(rgb[0], 0, 255)), uint8_t(std::clamp(rgb[1], 0, 255)), uint8_t(std::clamp(rgb[2], 0, 255))};
}

// A small seeded noise: the same seed gives the same picture on every machine.
struct Noise
{
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xFFFFFF) / float(0xFFFFFF);
    }
};

// ---- Shaders ----

// One GL ES 3 pass of the vertex and fragment programs (without their version lines). The game's own
// shaders work in full precision throughout: the software rasteriser the game runs on here emulates
// half precision by converting every value to it and back around each operation, which cost the main
// window's ground a fifth of its frame, for no gain on a desktop processor.
std::string Pass(const std::string& state, const std::string& vertex, const std::string& fragment)
{
    const std::string program = "\"!!GLES3#ifdef VERTEX\n#version 300 es\n" + vertex + "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n" +
                                fragment + "#endif\n\"";
    return "  Pass {\n    " + state + "\n    Program \"vp\" { SubProgram \"gles3 \" { " + program +
           " } }\n    Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n  }\n";
}

// The light of a world normal: the ambient light and the main directional light's share.
const char kLighting[] = R"(uniform highp vec4 glstate_lightmodel_ambient;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
highp vec3 Lighting(highp vec3 n)
{
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 0.0001, 0.0));
    return glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * max(dot(normalize(n), toLight), 0.0);
}
)";

std::string ShaderText(const std::string& name, const std::string& kind)
{
    const std::string vertexHead = "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\nin highp vec4 in_POSITION0;\n"
                                   "in highp vec3 in_NORMAL0;\nin highp vec4 in_TEXCOORD0;\n";
    std::string properties, tags = "Tags { \"RenderType\"=\"Opaque\" }\n", state, vertex, fragment;
    if (kind == "lit" || kind == "unlit")
    {
        properties = "_Color (\"Color\", Color) = (1,1,1,1)\n_MainTex (\"Texture\", 2D) = \"white\" {}";
        vertex = vertexHead + R"(uniform highp vec4 _MainTex_ST;
out highp vec2 uv;
out highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = mat3(_Object2World) * in_NORMAL0;
}
)";
        const std::string light = kind == "lit" ? "Lighting(worldNormal)" : "vec3(1.0)";
        fragment = (kind == "lit" ? std::string(kLighting) : std::string()) + R"(uniform highp sampler2D _MainTex;
uniform highp vec4 _Color;
in highp vec2 uv;
in highp vec3 worldNormal;
out highp vec4 fragColor;
void main()
{
    highp vec4 albedo = texture(_MainTex, uv) * _Color;
    fragColor = vec4(albedo.rgb * )" + light + R"(, 1.0);
}
)";
        state = (kind == "lit" ? "Tags { \"LightMode\"=\"ForwardBase\" }\n    " : "") + std::string("Cull Off ZTest LEqual ZWrite On");
    }
    else if (kind == "ground")
    {
        properties = "_Layer1 (\"Layer 1\", 2D) = \"white\" {}\n_Layer2 (\"Layer 2\", 2D) = \"white\" {}";
        vertex = vertexHead + R"(in highp vec4 in_COLOR0;
uniform highp vec4 _Layer1_ST;
uniform highp vec4 _Layer2_ST;
out highp vec2 uv1;
out highp vec2 uv2;
out highp vec4 tint;
out highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv1 = in_TEXCOORD0.xy * _Layer1_ST.xy + _Layer1_ST.zw;
    uv2 = in_TEXCOORD0.xy * _Layer2_ST.xy + _Layer2_ST.zw;
    tint = in_COLOR0;
    worldNormal = mat3(_Object2World) * in_NORMAL0;
}
)";
        fragment = std::string(kLighting) + R"(uniform highp sampler2D _Layer1;
uniform highp sampler2D _Layer2;
in highp vec2 uv1;
in highp vec2 uv2;
in highp vec4 tint;
in highp vec3 worldNormal;
out highp vec4 fragColor;
void main()
{
    highp vec3 ground = mix(texture(_Layer1, uv1).rgb, texture(_Layer2, uv2).rgb, tint.a) * tint.rgb;
    fragColor = vec4(ground * Lighting(worldNormal), 1.0);
}
)";
        state = "Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Off ZTest LEqual ZWrite On";
    }
    else if (kind == "particle")
    {
        // Effects' particles: vertex colours, each quad a round soft spot, blended over the scene.
        properties = "_Color (\"Color\", Color) = (1,1,1,1)";
        tags = "Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Transparent\" }\n";
        vertex = R"(uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out highp vec4 tint;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    tint = in_COLOR0;
    uv = in_TEXCOORD0.xy;
}
)";
        fragment = R"(uniform highp vec4 _Color;
in highp vec4 tint;
in highp vec2 uv;
out highp vec4 fragColor;
void main()
{
    highp vec2 d = uv * 2.0 - 1.0;
    highp float spot = clamp(1.5 - 1.5 * dot(d, d), 0.0, 1.0);
    highp vec4 c = tint * _Color;
    fragColor = vec4(c.rgb, c.a * spot);
}
)";
        state = "Cull Off ZTest LEqual ZWrite Off Blend SrcAlpha OneMinusSrcAlpha";
    }
    else
        throw std::invalid_argument("a game shader is of the kind lit, ground, unlit or particle");
    return "Shader \"" + name + "\" {\nProperties { " + properties + " }\nSubShader {\n" + tags + Pass(state, vertex, fragment) + "}\n}\n";
}

Json GameShader(const Json& with)
{
    SceneRecords::ShaderRecord shader;
    shader.name = with.at("name").get<std::string>();
    shader.script = ShaderText(shader.name, with.at("kind").get<std::string>());
    return Json::array({MakerEntry("Shader", Content::RecordFields(shader), with)});
}

// ---- Textures ----

SceneRecords::Texture2DRecord NewTexture(const std::string& name, int width, int height)
{
    SceneRecords::Texture2DRecord texture;
    texture.name = name;
    texture.width = width;
    texture.height = height;
    texture.settings.wrapMode = 0;
    return texture;
}

Json NoiseTexture(const Json& with)
{
    const int size = with.value("size", 64);
    if (size < 2 || size > 512)
        throw std::invalid_argument("a noise texture is 2 to 512 pixels wide");
    const std::vector<uint8_t> base = Rgb(with, "color", {128, 128, 128});
    const bool gradient = with.contains("top");
    const std::vector<uint8_t> top = Rgb(with, "top", {128, 128, 128});
    const float vary = with.value("vary", 24.0f);
    Noise noise(with.value("seed", 1u));
    SceneRecords::Texture2DRecord texture = NewTexture(with.at("name").get<std::string>(), size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Speckles of two sizes: a coarse one every four pixels, a fine one every pixel.
            Noise coarse(uint32_t((x / 4) * 73856093) ^ uint32_t((y / 4) * 19349663) ^ with.value("seed", 1u));
            const float shade = (coarse.Next() - 0.5f) * vary + (noise.Next() - 0.5f) * vary * 0.6f;
            const float t = gradient ? float(y) / float(size - 1) : 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const float value = float(base[size_t(c)]) + (float(top[size_t(c)]) - float(base[size_t(c)])) * t + shade;
                texture.pixels.push_back(uint8_t(std::clamp(value, 0.0f, 255.0f)));
            }
            texture.pixels.push_back(255);
        }
    texture.settings.wrapMode = gradient ? 1 : 0;
    return Json::array({MakerEntry("Texture2D", Content::RecordFields(texture), with)});
}

constexpr int kSwatch = 16;

Json SwatchTexture(const Json& with)
{
    const Json& colors = with.at("colors");
    const int columns = with.value("columns", 4);
    if (!colors.is_array() || colors.empty() || columns < 1)
        throw std::invalid_argument("a swatch texture needs its colours and at least one column");
    const int rows = (int(colors.size()) + columns - 1) / columns;
    SceneRecords::Texture2DRecord texture = NewTexture(with.at("name").get<std::string>(), columns * kSwatch, rows * kSwatch);
    texture.settings.filterMode = 0;
    texture.settings.wrapMode = 1;
    texture.pixels.assign(size_t(texture.width * texture.height * 4), 255);
    Noise noise(with.value("seed", 7u));
    for (size_t i = 0; i < colors.size(); ++i)
    {
        const std::vector<int> rgb = colors[i].get<std::vector<int>>();
        if (rgb.size() != 3)
            throw std::invalid_argument("a swatch is [r, g, b]");
        const int sx = int(i) % columns, sy = int(i) / columns;
        for (int y = 0; y < kSwatch; ++y)
            for (int x = 0; x < kSwatch; ++x)
            {
                const float shade = (noise.Next() - 0.5f) * 14.0f;
                uint8_t* p = texture.pixels.data() + size_t(((sy * kSwatch + y) * texture.width + sx * kSwatch + x) * 4);
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(std::clamp(float(rgb[size_t(c)]) + shade, 0.0f, 255.0f));
            }
    }
    return Json::array({MakerEntry("Texture2D", Content::RecordFields(texture), with)});
}

// ---- Ground and decorations ----

float DistanceToSegment(float x, float z, float ax, float az, float bx, float bz)
{
    const float dx = bx - ax, dz = bz - az;
    const float length = dx * dx + dz * dz;
    const float t = length > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / length, 0.0f, 1.0f) : 0.0f;
    const float px = ax + dx * t - x, pz = az + dz * t - z;
    return std::sqrt(px * px + pz * pz);
}

Json GroundMesh(const Json& with)
{
    const float size = with.value("size", 45.0f);
    const int cells = with.value("cells", 30);
    const float width = with.value("pathWidth", 3.0f);
    if (cells < 1 || cells > 120)
        throw std::invalid_argument("a ground mesh has 1 to 120 cells along a side");
    const Json paths = with.value("paths", Json::array());
    Noise noise(with.value("seed", 1u));
    MeshBuilder mesh;
    const float half = size / 2, step = size / float(cells);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
        {
            const float x = -half + step * float(i), z = -half + step * float(j);
            float nearest = 1e9f;
            for (const Json& path : paths)
                for (size_t k = 0; k + 1 < path.size(); ++k)
                    nearest = std::min(nearest, DistanceToSegment(x, z, path[k][0], path[k][1], path[k + 1][0], path[k + 1][1]));
            GameSampleMeshes::Vertex vertex;
            vertex.position = Vector3f(x, 0, z);
            vertex.normal = Vector3f(0, 1, 0);
            vertex.u = float(i) / float(cells);
            vertex.v = float(j) / float(cells);
            const float path = std::clamp(1.5f - nearest / (width * 0.5f), 0.0f, 1.0f);
            const uint8_t tint = uint8_t(225 + noise.Next() * 30);
            vertex.color[0] = vertex.color[1] = vertex.color[2] = tint;
            vertex.color[3] = uint8_t(path * 255);
            mesh.vertices.push_back(vertex);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            const uint16_t a = uint16_t(j * (cells + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + cells + 1), d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    SceneRecords::MeshRecord record = mesh.Plain(with.at("name").get<std::string>(), true);
    return Json::array({MakerEntry("Mesh", Content::RecordFields(record), with)});
}

// The centre of swatch i of a texture of `columns` swatches a row (as wide as it is high per swatch).
void UseSwatch(MeshBuilder& mesh, int swatch, int columns, int rows)
{
    mesh.Use((float(swatch % columns) + 0.5f) / float(columns), (float(swatch / columns) + 0.5f) / float(rows), 0);
}

// One prop of the kind, built around the origin.
void BuildProp(MeshBuilder& mesh, const std::string& kind, int columns, int rows)
{
    enum Swatch
    {
        kBark,
        kLeaves,
        kDarkLeaves,
        kStone,
        kWall,
        kRoof,
        kWood,
        kCloth
    };
    auto use = [&](int swatch) { UseSwatch(mesh, swatch, columns, rows); };
    if (kind == "tree")
    {
        use(kBark);
        mesh.Prism(Vector3f(0, 0, 0), Vector3f(0, 1.6f, 0), 0.22f, 0.16f, 7);
        use(kLeaves);
        mesh.Sphere(Vector3f(0, 2.5f, 0), 1.3f, 5, 8, 0.9f);
        use(kDarkLeaves);
        mesh.Sphere(Vector3f(0.7f, 2.0f, 0.3f), 0.8f, 4, 7);
        mesh.Sphere(Vector3f(-0.6f, 2.2f, -0.4f), 0.75f, 4, 7);
    }
    else if (kind == "pine")
    {
        use(kBark);
        mesh.Prism(Vector3f(0, 0, 0), Vector3f(0, 1.0f, 0), 0.18f, 0.14f, 6);
        for (int i = 0; i < 3; ++i)
        {
            use(i % 2 == 0 ? kDarkLeaves : kLeaves);
            const float y = 0.8f + 0.9f * float(i);
            mesh.Prism(Vector3f(0, y, 0), Vector3f(0, y + 1.5f, 0), 1.3f - 0.3f * float(i), 0, 8);
        }
    }
    else if (kind == "rock")
    {
        use(kStone);
        mesh.Sphere(Vector3f(0, 0.25f, 0), 0.7f, 4, 6, 0.6f);
        mesh.Sphere(Vector3f(0.55f, 0.15f, 0.2f), 0.4f, 3, 5, 0.7f);
    }
    else if (kind == "bush")
    {
        use(kLeaves);
        mesh.Sphere(Vector3f(0, 0.35f, 0), 0.6f, 4, 7, 0.7f);
        use(kDarkLeaves);
        mesh.Sphere(Vector3f(0.45f, 0.3f, 0.1f), 0.45f, 4, 6, 0.7f);
    }
    else if (kind == "house")
    {
        use(kWood);
        mesh.Box(Vector3f(0, 0.15f, 0), Vector3f(2.3f, 0.15f, 1.8f));
        use(kWall);
        mesh.Box(Vector3f(0, 1.4f, 0), Vector3f(2.0f, 1.1f, 1.5f));
        use(kWood);
        for (float x : {-2.0f, 2.0f})
            for (float z : {-1.5f, 1.5f})
                mesh.Box(Vector3f(x, 1.4f, z), Vector3f(0.12f, 1.15f, 0.12f));
        mesh.Box(Vector3f(0, 0.95f, 1.52f), Vector3f(0.45f, 0.7f, 0.05f));
        use(kRoof);
        const float eave = 2.5f, top = 3.9f, bottom = 2.4f, depth = 2.1f;
        mesh.Quad(Vector3f(-eave, bottom, -depth), Vector3f(-eave, bottom, depth), Vector3f(0, top, depth), Vector3f(0, top, -depth));
        mesh.Quad(Vector3f(eave, bottom, depth), Vector3f(eave, bottom, -depth), Vector3f(0, top, -depth), Vector3f(0, top, depth));
        use(kWall);
        mesh.Triangle(Vector3f(-2.0f, 2.5f, 1.5f), Vector3f(2.0f, 2.5f, 1.5f), Vector3f(0, 3.8f, 1.5f));
        mesh.Triangle(Vector3f(2.0f, 2.5f, -1.5f), Vector3f(-2.0f, 2.5f, -1.5f), Vector3f(0, 3.8f, -1.5f));
    }
    else if (kind == "tent")
    {
        use(kCloth);
        mesh.Prism(Vector3f(0, 0, 0), Vector3f(0, 2.6f, 0), 1.8f, 0, 8);
        use(kWood);
        mesh.Prism(Vector3f(0, 2.4f, 0), Vector3f(0, 3.2f, 0), 0.06f, 0.06f, 5);
    }
    else if (kind == "fence")
    {
        use(kWood);
        for (int i = 0; i < 4; ++i)
            mesh.Box(Vector3f(-1.5f + float(i), 0.5f, 0), Vector3f(0.08f, 0.5f, 0.08f));
        for (float y : {0.4f, 0.8f})
            mesh.Box(Vector3f(0, y, 0), Vector3f(1.6f, 0.05f, 0.04f));
    }
    else if (kind == "banner")
    {
        use(kWood);
        mesh.Prism(Vector3f(0, 0, 0), Vector3f(0, 3.6f, 0), 0.07f, 0.06f, 6);
        use(kCloth);
        mesh.Box(Vector3f(0.55f, 2.9f, 0), Vector3f(0.5f, 0.6f, 0.02f));
    }
    else
        throw std::invalid_argument("no prop is of the kind " + kind);
}

// Copies of the prop placed at [x, z, yaw degrees, scale] each (one copy at the origin without places).
void PlaceProps(MeshBuilder& mesh, const std::string& kind, const Json& places, int columns, int rows)
{
    MeshBuilder one;
    BuildProp(one, kind, columns, rows);
    if (!places.is_array())
        throw std::invalid_argument("a prop's \"at\" is a list of [x, z, yaw, scale]");
    const Json single = Json::array({Json::array({0, 0, 0, 1})});
    for (const Json& place : places.empty() ? single : places)
    {
        const std::vector<float> p = place.get<std::vector<float>>();
        if (p.size() < 2 || p.size() > 4)
            throw std::invalid_argument("a prop's place is [x, z, yaw, scale]");
        const float yaw = (p.size() > 2 ? p[2] : 0.0f) * 3.14159265f / 180.0f, scale = p.size() > 3 ? p[3] : 1.0f;
        const float c = std::cos(yaw), s = std::sin(yaw);
        if (mesh.vertices.size() + one.vertices.size() > 65535)
            throw std::invalid_argument("the props of one mesh have more than 65535 vertices");
        const uint16_t base = uint16_t(mesh.vertices.size());
        for (GameSampleMeshes::Vertex vertex : one.vertices)
        {
            const Vector3f q = vertex.position, n = vertex.normal;
            vertex.position = Vector3f((q.x * c + q.z * s) * scale + p[0], q.y * scale, (-q.x * s + q.z * c) * scale + p[1]);
            vertex.normal = Vector3f(n.x * c + n.z * s, n.y, -n.x * s + n.z * c);
            mesh.vertices.push_back(vertex);
        }
        for (uint16_t index : one.indices)
            mesh.indices.push_back(uint16_t(base + index));
    }
}

// A prop ("kind", placed by "at") or several ("props": [{"kind", "at"}, ...]) in one mesh.
Json PropMesh(const Json& with)
{
    const int columns = with.value("columns", 4), rows = with.value("rows", 2);
    MeshBuilder mesh;
    if (with.contains("props"))
        for (const Json& prop : with.at("props"))
            PlaceProps(mesh, prop.at("kind").get<std::string>(), prop.value("at", Json::array()), columns, rows);
    else
        PlaceProps(mesh, with.at("kind").get<std::string>(), with.value("at", Json::array()), columns, rows);
    SceneRecords::MeshRecord record = mesh.Plain(with.at("name").get<std::string>(), false);
    return Json::array({MakerEntry("Mesh", Content::RecordFields(record), with)});
}

// ---- Navigation and tables ----

Json TextAssetEntry(const std::string& name, const std::vector<uint8_t>& bytes, const Json& with)
{
    const std::string base64 = Content::StoredJsonParts::Base64(bytes.data(), bytes.size());
    return MakerEntry("TextAsset", Json{{"m_Name", name}, {"m_Script", Json{{"base64", base64}}}}, with);
}

Json GridGraph(const Json& with)
{
    const int32_t width = with.at("width").get<int32_t>(), depth = with.at("depth").get<int32_t>();
    const float nodeSize = with.value("nodeSize", 1.0f);
    const std::vector<float> corner = with.value("corner", std::vector<float>{0, 0, 0});
    if (width < 1 || depth < 1 || int64_t(width) * depth > Pathfinding::GridGraph::kMaxNodes || corner.size() != 3 || !(nodeSize > 0))
        throw std::invalid_argument("a grid graph has 1 to a million nodes of a positive size and a corner [x, y, z]");
    Pathfinding::GraphData data;
    auto graph = std::make_unique<Pathfinding::GridGraph>(width, depth, nodeSize, Pathfinding::Point3{corner[0], corner[1], corner[2]});
    // The circles [x, z, radius] that are not walkable (where the props stand).
    for (const Json& circle : with.value("blocked", Json::array()))
    {
        const std::vector<float> c = circle.get<std::vector<float>>();
        if (c.size() != 3)
            throw std::invalid_argument("a blocked circle is [x, z, radius]");
        for (int32_t j = 0; j < depth; ++j)
            for (int32_t i = 0; i < width; ++i)
            {
                const Pathfinding::Point3 centre = graph->NodePosition(i, j);
                const float dx = centre.x - c[0], dz = centre.z - c[1];
                if (dx * dx + dz * dz <= c[2] * c[2])
                    graph->SetWalkable(i, j, false);
            }
    }
    data.graphs.push_back(std::move(graph));
    return Json::array({TextAssetEntry(with.at("name").get<std::string>(), data.SerializeGraphs(), with)});
}

Json NamedTable(const Json& with)
{
    const std::string rowType = with.at("rowType").get<std::string>();
    try
    {
        const System::Ref<System::Array<uint8_t>> table = Tools::TableFileFromJson(rowType, with.at("rows").dump());
        return Json::array({TextAssetEntry(with.at("name").get<std::string>(), std::vector<uint8_t>(table->Data(), table->Data() + table->GetLength()), with)});
    }
    catch (const System::ManagedException& e)
    {
        const System::Ref<System::String> message = e.Get()->get_Message();
        throw std::invalid_argument("table " + rowType + ": " + (message.Get() != nullptr ? message->ToUtf8() : std::string("cannot be read")));
    }
}

// ---- Pictures served as files ----

std::vector<uint8_t> NoticePicture(const Json& with)
{
    const int width = with.value("width", 320), height = with.value("height", 200), marks = with.value("marks", 1);
    if (width < 16 || width > 1024 || height < 16 || height > 1024)
        throw std::invalid_argument("a notice picture is 16 to 1024 pixels wide and high");
    if (marks < 0 || marks > 9)
        throw std::invalid_argument("a notice picture has 0 to 9 marks");
    const std::vector<uint8_t> top = Rgb(with, "top", {200, 170, 90}), bottom = Rgb(with, "bottom", {90, 50, 30});
    const std::vector<uint8_t> frame = {235, 222, 190}, gold = {250, 210, 70};
    const int rim = std::max(2, std::min(width, height) / 25);
    const float radius = float(std::min(width, height)) * 0.11f;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Images run from the bottom row up.
            const float t = float(y) / float(height - 1);
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = uint8_t(float(bottom[size_t(c)]) + (float(top[size_t(c)]) - float(bottom[size_t(c)])) * t + 0.5f);
            const uint8_t* colour = rgb;
            if (x < rim || y < rim || x >= width - rim || y >= height - rim)
                colour = frame.data();
            for (int m = 0; m < marks; ++m)
            {
                const float cx = float(width) * float(m + 1) / float(marks + 1), cy = float(height) * 0.5f;
                if ((float(x) - cx) * (float(x) - cx) + (float(y) - cy) * (float(y) - cy) <= radius * radius)
                    colour = gold.data();
            }
            uint8_t* out = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = 255;
        }
    dynamic_array<uint8_t> png(kMemTexture);
    if (!WritePNG(pixels.data(), width, height, width * 4, kTexFormatRGBA32, png, &AppendImageBytes))
        throw std::invalid_argument("the notice picture could not be written as PNG");
    return std::vector<uint8_t>(png.begin(), png.end());
}
} // namespace GameSampleMakerParts

void AddGameSampleMakers(Content::ContentMakers& makers)
{
    using namespace GameSampleMakerParts;
    makers.objects["game-shader"] = &GameShader;
    makers.objects["noise-texture"] = &NoiseTexture;
    makers.objects["swatch-texture"] = &SwatchTexture;
    makers.objects["ground-mesh"] = &GroundMesh;
    makers.objects["prop-mesh"] = &PropMesh;
    makers.objects["grid-graph"] = &GridGraph;
    makers.objects["named-table"] = &NamedTable;
    makers.files["notice-picture"] = &NoticePicture;
    AddGameSampleCharacterMakers(makers);
}
