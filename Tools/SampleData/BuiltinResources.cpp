#include "Tools/SampleData/BuiltinResources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/BuiltinGUISkin.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/ShadowShaders.h"
#include "Tools/SampleData/LightingShaders.h"
#include "Tools/SampleData/TerrainShaders.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

using namespace SceneRecords;

namespace
{
// Declarations with every lowp and mediump qualifier raised to highp.
std::string RaisedToHighp(std::string text)
{
    for (const std::string reduced : {"lowp ", "mediump "})
        for (size_t at = text.find(reduced); at != std::string::npos; at = text.find(reduced, at))
            text.replace(at, reduced.size(), "highp ");
    return text;
}

// The program of one kind: ES 3 ("gles3 ") or ES 2 ("gles "). With `highpFragment` the ES 3 fragment
// stage declares every float highp (its default, varyings and output; uniforms in both stages): a driver that
// lowers reduced precision to 16-bit floats converts at every operation, which costs more per
// fragment than computing at full precision, and the picture stays the same. ES 2 keeps the declared
// precisions, since its fragment stage need not have highp.
std::string BuiltinProgramText(bool es3, const std::string& uniforms, const std::string& varyings, const std::string& vertexBody,
                               const std::string& fragmentBody, bool highpFragment = false)
{
    const std::string version = es3 ? "#version 300 es\n" : "";
    const std::string vertexIn = es3 ? "in" : "attribute";
    const std::string vertexOut = es3 ? "out" : "varying";
    const std::string fragmentIn = es3 ? "in" : "varying";
    // A uniform has one precision in both stages (ES 3 links no other).
    const bool highp = es3 && highpFragment;
    const std::string stageUniforms = highp ? RaisedToHighp(uniforms) : uniforms;
    std::string text = es3 ? "!!GLES3" : "!!GLES";
    text += "#ifdef VERTEX\n" + version + "uniform highp mat4 glstate_matrix_mvp;\n" + stageUniforms;
    // The attribute names each kind binds its vertex channels to.
    const char* const names[3] = {es3 ? "in_POSITION0" : "_glesVertex", es3 ? "in_COLOR0" : "_glesColor",
                                  es3 ? "in_TEXCOORD0" : "_glesMultiTexCoord0"};
    const char* const macros[3] = {"POSITION", "COLOR", "TEXCOORD0"};
    const char* const precisions[3] = {"highp", "lowp", "highp"};
    for (int i = 0; i < 3; ++i)
        text += vertexIn + " " + precisions[i] + " vec4 " + names[i] + ";\n#define " + macros[i] + " " + names[i] + "\n";
    for (size_t at = 0; at < varyings.size();)
    {
        const size_t end = varyings.find('\n', at);
        text += vertexOut + " " + varyings.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? varyings.size() : end + 1;
    }
    text += "void main() {\n" + vertexBody + "\n}\n#endif\n";
    const std::string fragmentVaryings = highp ? RaisedToHighp(varyings) : varyings;
    text += "#ifdef FRAGMENT\n" + version + (highp ? "precision highp float;\n" : "precision mediump float;\n") + stageUniforms;
    for (size_t at = 0; at < fragmentVaryings.size();)
    {
        const size_t end = fragmentVaryings.find('\n', at);
        text += fragmentIn + " " + fragmentVaryings.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? fragmentVaryings.size() : end + 1;
    }
    if (es3)
        text += std::string("out ") + (highp ? "highp" : "mediump") +
                " vec4 zorvo_FragColor;\n#define FRAG_COLOR zorvo_FragColor\n#define TEX2D texture\n";
    else
        text += "#define FRAG_COLOR gl_FragColor\n#define TEX2D texture2D\n";
    text += "void main() {\n" + fragmentBody + "\n}\n#endif\n";
    return text;
}

void AddShader(SerializedFileWriter& writer, int64_t localID, const std::string& name, const std::string& text)
{
    ShaderRecord shader;
    shader.name = name;
    shader.script = text;
    writer.AddObject(localID, int16_t(ClassID_Shader), shader, ClassID_Shader);
}

void AddMesh(SerializedFileWriter& writer, int64_t localID, const std::string& name, const std::vector<MeshRecord::Vertex>& vertices,
             const std::vector<uint16_t>& indices)
{
    MeshRecord mesh;
    mesh.name = name;
    mesh.SetTriangles(vertices, indices);
    writer.AddObject(localID, int16_t(ClassID_Mesh), mesh, ClassID_Mesh);
}

// A unit quad in the XY plane facing -Z, texture coordinates from the lower left corner.
void AddQuadMesh(SerializedFileWriter& writer)
{
    const std::vector<MeshRecord::Vertex> vertices = {
        {{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}},
        {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}},
        {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}},
        {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}},
    };
    AddMesh(writer, BuiltinResourceIDs::kQuadMesh, "Quad", vertices, {0, 3, 1, 3, 0, 2});
}

// A unit cube around the origin: four vertices per face, so each face has its own normal.
void AddCubeMesh(SerializedFileWriter& writer)
{
    struct Face
    {
        float normal[3];
        float u[3];
        float v[3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (const Face& face : faces)
    {
        const uint16_t base = uint16_t(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            const float su = (corner & 1) != 0 ? 0.5f : -0.5f;
            const float sv = (corner & 2) != 0 ? 0.5f : -0.5f;
            MeshRecord::Vertex vertex{};
            for (int k = 0; k < 3; ++k)
            {
                vertex.position[k] = 0.5f * face.normal[k] + su * face.u[k] + sv * face.v[k];
                vertex.normal[k] = face.normal[k];
            }
            vertex.uv[0] = su + 0.5f;
            vertex.uv[1] = sv + 0.5f;
            vertices.push_back(vertex);
        }
        // Clockwise seen from outside, as the quad.
        for (uint16_t i : {0, 3, 1, 3, 0, 2})
            indices.push_back(uint16_t(base + i));
    }
    AddMesh(writer, BuiltinResourceIDs::kCubeMesh, "Cube", vertices, indices);
}

// Light volumes. Each triangle is wound as the cube's faces (clockwise seen from outside) and every
// vertex normal points away from the centre.
using LightMeshPoint = std::array<float, 3>;

LightMeshPoint LightMeshCross(const LightMeshPoint& a, const LightMeshPoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

LightMeshPoint LightMeshSub(const LightMeshPoint& a, const LightMeshPoint& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

float LightMeshDot(const LightMeshPoint& a, const LightMeshPoint& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

LightMeshPoint LightMeshNormalized(const LightMeshPoint& a)
{
    const float length = std::sqrt(LightMeshDot(a, a));
    return length > 0.0f ? LightMeshPoint{a[0] / length, a[1] / length, a[2] / length} : LightMeshPoint{0, 0, 0};
}

// Writes a closed convex volume whose faces all face away from `centre`.
void AddLightVolumeMesh(SerializedFileWriter& writer, int64_t localID, const std::string& name, const std::vector<LightMeshPoint>& points,
                        std::vector<std::array<uint16_t, 3>> triangles, const LightMeshPoint& centre)
{
    std::vector<MeshRecord::Vertex> vertices;
    for (const LightMeshPoint& point : points)
    {
        MeshRecord::Vertex vertex{};
        const LightMeshPoint normal = LightMeshNormalized(LightMeshSub(point, centre));
        for (int k = 0; k < 3; ++k)
        {
            vertex.position[k] = point[k];
            vertex.normal[k] = normal[k];
        }
        vertices.push_back(vertex);
    }
    std::vector<uint16_t> indices;
    for (std::array<uint16_t, 3>& triangle : triangles)
    {
        const LightMeshPoint& a = points[triangle[0]];
        const LightMeshPoint cross = LightMeshCross(LightMeshSub(points[triangle[1]], a), LightMeshSub(points[triangle[2]], a));
        if (LightMeshDot(cross, LightMeshSub(a, centre)) < 0.0f)
            std::swap(triangle[1], triangle[2]);
        indices.insert(indices.end(), triangle.begin(), triangle.end());
    }
    AddMesh(writer, localID, name, vertices, indices);
}

// The spot light volume: apex at the origin, square base at z = 1 with corners at x, y = +-1; the
// render path scales it by the light's range and spot angle.
void AddPyramidMesh(SerializedFileWriter& writer)
{
    const std::vector<LightMeshPoint> points = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    AddLightVolumeMesh(writer, BuiltinResourceIDs::kPyramidMesh, "pyramid", points,
                       {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 2, 3}, {1, 3, 4}}, {0, 0, 0.75f});
}

// The twelve unit corner directions and twenty faces of a regular icosahedron.
void LightMeshIcosahedron(std::vector<LightMeshPoint>& points, std::vector<std::array<uint16_t, 3>>& triangles)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (LightMeshPoint& point : points)
        point = LightMeshNormalized(point);
    triangles = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                 {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
}

// Scales the corners out so that every face lies at least at distance 1 from the origin: the volume
// then holds the whole unit sphere, which the render path scales by the light's range.
void LightMeshEncloseUnitSphere(std::vector<LightMeshPoint>& points, const std::vector<std::array<uint16_t, 3>>& triangles)
{
    float nearest = 1.0f;
    for (const std::array<uint16_t, 3>& triangle : triangles)
    {
        const LightMeshPoint& a = points[triangle[0]];
        const LightMeshPoint normal =
            LightMeshNormalized(LightMeshCross(LightMeshSub(points[triangle[1]], a), LightMeshSub(points[triangle[2]], a)));
        nearest = std::min(nearest, std::fabs(LightMeshDot(normal, a)));
    }
    // A hair beyond 1 so that rounding never cuts into the sphere.
    const float scale = 1.0001f / nearest;
    for (LightMeshPoint& point : points)
        for (float& value : point)
            value *= scale;
}

// The point light volumes: the icosahedron, and the icosphere made by splitting each of its faces in four.
void AddPointLightMeshes(SerializedFileWriter& writer)
{
    std::vector<LightMeshPoint> points;
    std::vector<std::array<uint16_t, 3>> triangles;
    LightMeshIcosahedron(points, triangles);

    std::vector<LightMeshPoint> spherePoints = points;
    std::vector<std::array<uint16_t, 3>> sphereTriangles;
    std::vector<std::array<uint16_t, 3>> edgeMidpoints; // (lower, higher, midpoint)
    auto midpoint = [&](uint16_t a, uint16_t b) {
        const uint16_t lo = std::min(a, b), hi = std::max(a, b);
        for (const std::array<uint16_t, 3>& edge : edgeMidpoints)
            if (edge[0] == lo && edge[1] == hi)
                return edge[2];
        const LightMeshPoint& p = spherePoints[lo];
        const LightMeshPoint& q = spherePoints[hi];
        spherePoints.push_back(LightMeshNormalized({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
        const uint16_t index = uint16_t(spherePoints.size() - 1);
        edgeMidpoints.push_back({lo, hi, index});
        return index;
    };
    for (const std::array<uint16_t, 3>& t : triangles)
    {
        const uint16_t ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
        sphereTriangles.push_back({t[0], ab, ca});
        sphereTriangles.push_back({t[1], bc, ab});
        sphereTriangles.push_back({t[2], ca, bc});
        sphereTriangles.push_back({ab, bc, ca});
    }

    LightMeshEncloseUnitSphere(points, triangles);
    LightMeshEncloseUnitSphere(spherePoints, sphereTriangles);
    AddLightVolumeMesh(writer, BuiltinResourceIDs::kIcosahedronMesh, "icosahedron", points, triangles, {0, 0, 0});
    AddLightVolumeMesh(writer, BuiltinResourceIDs::kIcosphereMesh, "icosphere", spherePoints, sphereTriangles, {0, 0, 0});
}

std::string ErrorShaderText()
{
    return MakeGLESShaderText("Hidden/InternalErrorShader", "",
                              MakeGLESPass("Cull Off ZTest LEqual ZWrite On", "", "", "gl_Position = glstate_matrix_mvp * POSITION;",
                                           "FRAG_COLOR = vec4(1.0, 0.0, 1.0, 1.0);"));
}

// The clear quad's Metal programs: the position through the model-view-projection matrix (the only
// value of the vertex stage's constant area) and the vertex colour passed through.
const MetalProgramText kClearMetalVertex = {
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Globals { float4x4 glstate_matrix_mvp; };\n"
    "struct Input { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };\n"
    "struct Output { float4 position [[position]]; half4 color; };\n"
    "vertex Output xlatMtlMain(Input in [[stage_in]], constant Globals& globals [[buffer(0)]])\n"
    "{\n"
    "    Output out;\n"
    "    out.position = globals.glstate_matrix_mvp * in.position;\n"
    "    out.color = half4(in.color);\n"
    "    return out;\n"
    "}\n",
    "        Bind \"vertex\" Vertex\n        Bind \"color\" Color\n        ConstBuffer \"$Globals\" 64\n"
    "        Matrix 0 [glstate_matrix_mvp]\n        BindCB \"$Globals\" 0\n"};
const MetalProgramText kClearMetalFragment = {
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Input { half4 color; };\n"
    "fragment half4 xlatMtlMain(Input in [[stage_in]]) { return in.color; }\n",
    ""};

// Eight passes, one per combination of the clear flags (colour 1, depth 2, stencil 4), drawing the
// immediate quad in its vertex colour.
std::string ClearShaderText()
{
    std::string passes;
    for (int flags = 0; flags < 8; ++flags)
    {
        std::string state = "Cull Off ZTest Always";
        state += (flags & 1) != 0 ? " ColorMask RGBA" : " ColorMask 0";
        state += (flags & 2) != 0 ? " ZWrite On" : " ZWrite Off";
        if ((flags & 4) != 0)
            state += " Stencil { Ref [_Stencil] Comp Always Pass Replace }";
        passes += MakeGLESAndMetalPass(state, "", "lowp vec4 color;\n", "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR;",
                                       "FRAG_COLOR = color;", kClearMetalVertex, kClearMetalFragment);
    }
    return MakeGLESShaderText("Hidden/InternalClear", "_Stencil (\"Stencil\", Float) = 0", passes);
}

// GUI textures: the texture times twice the element's colour (a grey of 0.5 shows the texture as it is).
std::string GUITextureShaderText()
{
    return MakeGLESShaderText(
        "Hidden/Internal-GUITexture", "_MainTex (\"Texture\", 2D) = \"white\" {}",
        MakeGLESPass("Cull Off ZTest Always ZWrite Off Blend SrcAlpha OneMinusSrcAlpha", "uniform lowp sampler2D _MainTex;\n",
                     "lowp vec4 color;\nmediump vec2 uv;\n",
                     "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;",
                     "FRAG_COLOR = 2.0 * TEX2D(_MainTex, uv) * color;"));
}
// Sprites: the sprite's texture times the vertex colour, blended over what is behind. The ES 3
// fragment stage computes at full precision: sprites are drawn many screens deep, so their
// per-fragment cost is what a sprite scene's frame is made of.
const char kSpriteUniforms[] = "uniform lowp sampler2D _MainTex;\n";
const char kSpriteVaryings[] = "lowp vec4 color;\nmediump vec2 uv;\n";
const char kSpriteVertex[] = "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;";
const char kSpriteFragment[] = "FRAG_COLOR = TEX2D(_MainTex, uv) * color;";
std::string SpritesDefaultShaderText()
{
    return MakeGLESShaderText("Sprites/Default", "_MainTex (\"Sprite Texture\", 2D) = \"white\" {}",
                              MakeGLESPass("Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha", kSpriteUniforms, kSpriteVaryings,
                                           kSpriteVertex, kSpriteFragment, kHighpFragment));
}

// Immediate-mode GUI drawing: positions are in the GUI's drawing coordinates; the clip texture
// matrix maps them into the clip texture, whose transparent frame hides what lies outside the clip.
const char kGUIClipUniforms[] = "uniform lowp sampler2D _MainTex;\nuniform lowp sampler2D _GUIClipTexture;\n"
                                "uniform highp mat4 _Object2World;\nuniform highp mat4 _GUIClipTextureMatrix;\n";
const char kGUIClipVaryings[] = "lowp vec4 color;\nmediump vec2 uv;\nhighp vec2 clipUV;\n";
const char kGUIClipVertex[] = "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;\n"
                              "clipUV = (_GUIClipTextureMatrix * (_Object2World * POSITION)).xy;";
const char kGUIState[] = "Cull Off ZTest Always ZWrite Off Blend SrcAlpha OneMinusSrcAlpha";

// Textures and backgrounds: the texture times the vertex colour, alpha cut by the clip.
std::string GUITextureClipShaderText()
{
    return MakeGLESShaderText(
        "Hidden/Internal-GUITextureClip", "_MainTex (\"Texture\", 2D) = \"white\" {}",
        MakeGLESPass(kGUIState, kGUIClipUniforms, kGUIClipVaryings, kGUIClipVertex,
                     "lowp vec4 c = TEX2D(_MainTex, uv) * color; c.a *= TEX2D(_GUIClipTexture, clipUV).a; FRAG_COLOR = c;"));
}

// Text: the vertex colour (rich-text colours included) with the glyph coverage of the font texture's
// alpha, cut by the clip.
std::string GUITextureClipTextShaderText()
{
    return MakeGLESShaderText(
        "Hidden/Internal-GUITextureClipText", "_MainTex (\"Font Texture\", 2D) = \"white\" {}",
        MakeGLESPass(kGUIState, kGUIClipUniforms, kGUIClipVaryings, kGUIClipVertex,
                     "lowp vec4 c = color; c.a *= TEX2D(_MainTex, uv).a * TEX2D(_GUIClipTexture, clipUV).a; FRAG_COLOR = c;"));
}

// Textures drawn without blending: the texture times the vertex colour, nothing outside the clip.
std::string GUITextureBlitShaderText()
{
    return MakeGLESShaderText(
        "Hidden/Internal-GUITextureBlit", "_MainTex (\"Texture\", 2D) = \"white\" {}",
        MakeGLESPass("Cull Off ZTest Always ZWrite Off", kGUIClipUniforms, kGUIClipVaryings, kGUIClipVertex,
                     "if (TEX2D(_GUIClipTexture, clipUV).a < 0.5) discard; FRAG_COLOR = TEX2D(_MainTex, uv) * color;"));
}

// Font materials (text meshes, GUI text): the vertex colour times the material's colour, alpha the glyph
// coverage of the font texture.
std::string FontShaderText()
{
    return MakeGLESShaderText("GUI/Text Shader",
                              "_MainTex (\"Font Texture\", 2D) = \"white\" {} _Color (\"Text Color\", Color) = (1,1,1,1)",
                              MakeGLESPass("Cull Off ZTest Always ZWrite Off Blend SrcAlpha OneMinusSrcAlpha",
                                           "uniform lowp sampler2D _MainTex;\nuniform lowp vec4 _Color;\n",
                                           "lowp vec4 color;\nmediump vec2 uv;\n",
                                           "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR * _Color; uv = TEXCOORD0.xy;",
                                           "FRAG_COLOR = vec4(color.rgb, color.a * TEX2D(_MainTex, uv).a);"));
}

// The built-in font "Arial.ttf": a dynamic font over the bytes of a metric-compatible installed font,
// with its glyph texture and its material on the font shader.
bool AddBuiltinFont(SerializedFileWriter& writer, std::string* error)
{
    std::ifstream in(kBuiltinFontSourcePath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        bytes.clear();
    if (bytes.empty())
    {
        if (error != nullptr)
            *error = std::string("cannot read ") + kBuiltinFontSourcePath;
        return false;
    }
    AddShader(writer, BuiltinResourceIDs::kFontShader, "Font", FontShaderText());

    // The glyph texture starts empty; the font sizes and fills it when it loads.
    Texture2DRecord texture;
    texture.name = "Font Texture";
    texture.width = 1;
    texture.height = 1;
    texture.format = 1; // Alpha8
    texture.colorSpace = 0;
    texture.pixels = {0};
    writer.AddObject(BuiltinResourceIDs::kFontTexture, int16_t(ClassID_Texture2D), texture, ClassID_Texture2D);

    MaterialRecord material;
    material.name = "Font Material";
    material.shader = StoredReference<ClassID_Shader>{0, BuiltinResourceIDs::kFontShader};
    PropertyNameRecord mainTex;
    mainTex.name = "_MainTex";
    material.savedProperties.texEnvs[mainTex].texture = StoredReference<ClassID_Texture>{0, BuiltinResourceIDs::kFontTexture};
    writer.AddObject(BuiltinResourceIDs::kFontMaterial, int16_t(ClassID_Material), material, ClassID_Material);

    FontRecord font;
    font.name = "Arial";
    font.defaultMaterial = StoredReference<ClassID_Material>{0, BuiltinResourceIDs::kFontMaterial};
    font.texture = StoredReference<ClassID_Texture>{0, BuiltinResourceIDs::kFontTexture};
    font.fontData = std::move(bytes);
    font.fontNames = {"Arial"};
    writer.AddObject(BuiltinResourceIDs::kFont, int16_t(ClassID_Font), font, ClassID_Font);
    return true;
}

// Copies a texture over the target (blits).
std::string BlitCopyShaderText()
{
    return MakeGLESShaderText("Hidden/BlitCopy", "_MainTex (\"Texture\", 2D) = \"white\" {}",
                              MakeGLESPass("Cull Off ZTest Always ZWrite Off", "uniform lowp sampler2D _MainTex;\n", "mediump vec2 uv;\n",
                                           "gl_Position = glstate_matrix_mvp * POSITION; uv = TEXCOORD0.xy;",
                                           "FRAG_COLOR = TEX2D(_MainTex, uv);"));
}
} // namespace

std::string MakeGLESAndMetalPass(const std::string& state, const std::string& uniforms, const std::string& varyings,
                                 const std::string& vertexBody, const std::string& fragmentBody,
                                 const MetalProgramText& metalVertex, const MetalProgramText& metalFragment,
                                 GLESFragmentPrecision precision)
{
    const bool highp = precision == kHighpFragment;
    const std::string es2 = BuiltinProgramText(false, uniforms, varyings, vertexBody, fragmentBody);
    const std::string es3 = BuiltinProgramText(true, uniforms, varyings, vertexBody, fragmentBody, highp);
    auto program = [&](const char* kind, const MetalProgramText& metal, const char* tag) {
        std::string text = std::string("    Program \"") + kind + "\" {\n      SubProgram \"gles \" { \"" + es2 +
                           "\" }\n      SubProgram \"gles3 \" { \"" + es3 + "\" }\n";
        if (!metal.source.empty())
            text += "      SubProgram \"metal \" {\n" + metal.bindings + "\"" + tag + metal.source + "\"\n      }\n";
        return text + "    }\n";
    };
    return "  Pass {\n    " + state + "\n" + program("vp", metalVertex, "metal_vs") + program("fp", metalFragment, "metal_fs") +
           "  }\n";
}

std::string GLESProgramText(bool es3, const std::string& uniforms, const std::string& varyings, const std::string& vertexBody,
                            const std::string& fragmentBody, GLESFragmentPrecision precision)
{
    return BuiltinProgramText(es3, uniforms, varyings, vertexBody, fragmentBody, precision == kHighpFragment);
}

std::string SpritesDefaultProgramText(bool es3, GLESFragmentPrecision precision)
{
    return BuiltinProgramText(es3, kSpriteUniforms, kSpriteVaryings, kSpriteVertex, kSpriteFragment, precision == kHighpFragment);
}

std::string MakeGLESPass(const std::string& state, const std::string& uniforms, const std::string& varyings,
                         const std::string& vertexBody, const std::string& fragmentBody, GLESFragmentPrecision precision)
{
    return MakeGLESAndMetalPass(state, uniforms, varyings, vertexBody, fragmentBody, {}, {}, precision);
}

// ---- Deferred shading and deferred reflections (GL ES 3: several colour targets)

// The vertex program of the light and reflection passes: the light's volume or a full-screen quad whose
// normals carry the view ray towards each corner (_LightAsQuad says which), and that ray in camera space.
const char* const kDeferredRayVertex = R"(#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = mix((_WorldToCamera * (_Object2World * in_POSITION0)).xyz, in_NORMAL0, _LightAsQuad.x);
}
#endif
)";

// The G-buffer at the pixel, and the pixel's world position from the depth texture and the ray.
const char* const kDeferredGBufferRead = R"(
uniform mediump sampler2D _CameraGBufferTexture0;
uniform mediump sampler2D _CameraGBufferTexture1;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
in highp vec3 ray;
out mediump vec4 fragColor;
struct GBufferPixel
{
    highp vec4 albedo;
    highp vec4 specular;
    highp vec3 normal;
    highp vec3 worldPos;
};
GBufferPixel ReadGBuffer()
{
    GBufferPixel p;
    highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0));
    p.albedo = texture(_CameraGBufferTexture0, uv);
    p.specular = texture(_CameraGBufferTexture1, uv);
    p.normal = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    p.worldPos = (_CameraToWorld * vec4(ray * (eye / ray.z), 1.0)).xyz;
    return p;
}
)";

// One program text of a pass, its fragment part given; highDynamicRange adds the keyword's define.
std::string DeferredProgram(const std::string& vertex, const std::string& fragment, bool highDynamicRange)
{
    return "!!GLES3" + vertex + "#ifdef FRAGMENT\n#version 300 es\n" + (highDynamicRange ? "#define ZORVO_HDR_ON 1\n" : "") + fragment +
           "#endif\n";
}

// A pass whose programs come in two variants: low dynamic range (default) and ZORVO_HDR_ON.
std::string DeferredPass(const std::string& state, const std::string& vertex, const std::string& fragment)
{
    const std::string ldr = DeferredProgram(vertex, fragment, false);
    const std::string hdr = DeferredProgram(vertex, fragment, true);
    auto program = [&](const char* kind) {
        return std::string("    Program \"") + kind + "\" {\n      SubProgram \"gles3 \" { \"" + ldr +
               "\" }\n      SubProgram \"gles3 \" { Keywords { \"ZORVO_HDR_ON\" } \"" + hdr + "\" }\n    }\n";
    };
    return "  Pass {\n    " + state + "\n" + program("vp") + program("fp") + "  }\n";
}

// A pass whose programs come in a variant per shadow keyword set (none; the light's map, natively
// compared or not; a point light's cube; the screen-space mask), each in low and high dynamic range.
std::string DeferredShadowedPass(const std::string& state, const std::string& vertex, const std::string& fragment)
{
    const std::vector<std::vector<std::string>> shadowSets = {
        {}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}, {"SHADOWS_CUBE"}, {"SHADOWS_SCREEN"}};
    auto program = [&](const char* kind) {
        std::string text = std::string("    Program \"") + kind + "\" {\n";
        for (const std::vector<std::string>& set : shadowSets)
            for (bool hdr : {false, true})
            {
                std::string keywords, defines;
                for (const std::string& k : set)
                {
                    keywords += " \"" + k + "\"";
                    defines += "#define " + k + " 1\n";
                }
                if (hdr)
                    keywords += " \"ZORVO_HDR_ON\"";
                text += "      SubProgram \"gles3 \" { " + (keywords.empty() ? std::string() : "Keywords {" + keywords + " } ") + "\"" +
                        DeferredProgram(vertex, defines + fragment, hdr) + "\" }\n";
            }
        return text + "    }\n";
    };
    return "  Pass {\n    " + state + "\n" + program("vp") + program("fp") + "  }\n";
}

// Pass 0 lights the G-buffer with one light (Lambert: albedo x light colour x cosine x attenuation; point
// and spot lights fade with the engine's attenuation curve over the light's range, spot lights through
// their cookie) into the light buffer; pass 1 decodes an exp2-encoded light buffer into the camera target
// where the G-buffer was written.
std::string DeferredShadingShaderText()
{
    const std::string light = std::string(kDeferredGBufferRead) + kShadowReceiverGLSL + R"(
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
)" + kLightAttenuationGLSL + R"(void main()
{
    GBufferPixel p = ReadGBuffer();
    highp vec3 toLight;
    highp float atten = 1.0;
    if (_WorldSpaceLightPos0.w == 0.0)
        toLight = normalize(_WorldSpaceLightPos0.xyz);
    else
    {
        toLight = normalize(_WorldSpaceLightPos0.xyz - p.worldPos);
        highp vec4 lc = _LightMatrix0 * vec4(p.worldPos, 1.0);
        if (_LightMatrix0[0][3] != 0.0 || _LightMatrix0[1][3] != 0.0 || _LightMatrix0[2][3] != 0.0)
        {
            highp vec3 d = p.worldPos - _LightPos.xyz;
            atten = lc.w > 0.0 ? texture(_LightTexture0, lc.xy / lc.w + 0.5).a * LightAttenuation(dot(d, d) * _LightPos.w) : 0.0;
        }
        else
            atten = LightAttenuation(dot(lc.xyz, lc.xyz));
    }
    atten *= ReceiverShadow(p.worldPos, gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0)));
    highp vec3 lit = p.albedo.rgb * _LightColor.rgb * max(0.0, dot(p.normal, toLight)) * atten;
#ifdef ZORVO_HDR_ON
    fragColor = vec4(lit, 1.0);
#else
    fragColor = vec4(exp2(-lit), 1.0);
#endif
}
)";
    const std::string finalVertex = R"(#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
)";
    const std::string finalFragment = R"(
uniform mediump sampler2D _LightBuffer;
in highp vec2 uv;
out mediump vec4 fragColor;
void main()
{
#ifdef ZORVO_HDR_ON
    fragColor = vec4(texture(_LightBuffer, uv).rgb, 1.0);
#else
    fragColor = vec4(-log2(texture(_LightBuffer, uv).rgb), 1.0);
#endif
}
)";
    return MakeGLESShaderText(
        "Hidden/Internal-DeferredShading", "_SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 1",
        DeferredShadowedPass("ZWrite Off Blend [_SrcBlend] [_DstBlend]", kDeferredRayVertex, light) +
            DeferredPass("ZTest Always ZWrite Off Cull Off Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }",
                         finalVertex, finalFragment));
}

// Pass 0 writes one reflection probe's reflection into the reflections texture: the probe's cube map along
// the view ray mirrored about the normal, blurred by the surface's roughness, scaled by the probe's
// intensity, the specular colour and the occlusion. Pass 1 adds the reflections texture into the light
// buffer (multiplying in its exp2 encoding in low dynamic range).
std::string DeferredReflectionsShaderText()
{
    const std::string reflect = std::string(kDeferredGBufferRead) + R"(
uniform highp vec4 _WorldSpaceCameraPos;
uniform mediump samplerCube zorvo_SpecCube0;
uniform highp vec4 zorvo_SpecCube0_HDR;
void main()
{
    GBufferPixel p = ReadGBuffer();
    highp vec3 view = normalize(p.worldPos - _WorldSpaceCameraPos.xyz);
    highp vec3 r = reflect(view, p.normal);
    highp vec3 env = textureLod(zorvo_SpecCube0, r, (1.0 - p.specular.a) * 6.0).rgb * zorvo_SpecCube0_HDR.x;
    fragColor = vec4(env * p.specular.rgb * p.albedo.a, 1.0);
}
)";
    const std::string compose = R"(
uniform mediump sampler2D _CameraReflectionsTexture;
in highp vec3 ray;
out mediump vec4 fragColor;
void main()
{
    highp vec3 r = texture(_CameraReflectionsTexture, gl_FragCoord.xy / vec2(textureSize(_CameraReflectionsTexture, 0))).rgb;
#ifdef ZORVO_HDR_ON
    fragColor = vec4(r, 1.0);
#else
    fragColor = vec4(exp2(-r), 1.0);
#endif
}
)";
    return MakeGLESShaderText("Hidden/Internal-DeferredReflections", "_SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 0",
                              DeferredPass("ZWrite Off Blend [_SrcBlend] [_DstBlend]", kDeferredRayVertex, reflect) +
                                  DeferredPass("ZTest Always ZWrite Off Cull Off Blend [_SrcBlend] [_DstBlend]", kDeferredRayVertex, compose));
}

// Halos: the falloff texture's alpha times the halo's vertex colour, added to what is behind.
std::string HaloShaderText()
{
    return MakeGLESShaderText("Hidden/Internal-Halo", "",
                              MakeGLESPass("Cull Off ZWrite Off Blend One One", "uniform lowp sampler2D _HaloFalloff;\n",
                                           "lowp vec4 color;\nmediump vec2 uv;\n",
                                           "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;",
                                           "FRAG_COLOR = vec4(color.rgb * TEX2D(_HaloFalloff, uv).a, 1.0);"));
}

// Lens flares: the flare texture times the sprite colour, added over everything.
std::string FlareShaderText()
{
    return MakeGLESShaderText("Hidden/Internal-Flare", "",
                              MakeGLESPass("Cull Off ZTest Always ZWrite Off Blend One One", "uniform lowp sampler2D _FlareTexture;\n",
                                           "lowp vec4 color;\nmediump vec2 uv;\n",
                                           "gl_Position = glstate_matrix_mvp * POSITION; color = COLOR; uv = TEXCOORD0.xy;",
                                           "FRAG_COLOR = vec4(TEX2D(_FlareTexture, uv).rgb * color.rgb, 1.0);"));
}

// The default spot cookie: 64 x 64 alpha, a round spot whose edge falls off softly to nothing at the
// texture's border (clamped).
void AddSoftSpotCookie(SerializedFileWriter& writer)
{
    Texture2DRecord cookie;
    cookie.name = "Soft";
    cookie.width = cookie.height = 64;
    cookie.format = 1; // Alpha8
    cookie.settings.wrapMode = 1;
    cookie.colorSpace = 0;
    cookie.pixels.resize(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            cookie.pixels[size_t(y * 64 + x)] = uint8_t(std::lround(t * t * (3.0f - 2.0f * t) * 255.0f));
        }
    writer.AddObject(BuiltinResourceIDs::kSoftSpotCookie, int16_t(ClassID_Texture2D), cookie, ClassID_Texture2D);
}

std::string MakeGLESShaderText(const std::string& name, const std::string& properties, const std::string& passes)
{
    std::string text = "Shader \"" + name + "\" {\n";
    if (!properties.empty())
        text += "Properties { " + properties + " }\n";
    return text + "SubShader {\n" + passes + "}\n}\n";
}

bool WriteBuiltinResourcesFile(const std::string& path, std::string* error)
{
    SerializedFileWriter writer(15, false);
    AddShader(writer, BuiltinResourceIDs::kErrorShader, "Internal-ErrorShader", ErrorShaderText());
    AddShader(writer, BuiltinResourceIDs::kBlitCopyShader, "Internal-BlitCopy", BlitCopyShaderText());
    AddShader(writer, BuiltinResourceIDs::kClearShader, "Internal-Clear", ClearShaderText());
    AddShader(writer, BuiltinResourceIDs::kGUITextureShader, "Internal-GUITexture", GUITextureShaderText());
    AddShader(writer, BuiltinResourceIDs::kGUITextureClipShader, "Internal-GUITextureClip", GUITextureClipShaderText());
    AddShader(writer, BuiltinResourceIDs::kGUITextureClipTextShader, "Internal-GUITextureClipText", GUITextureClipTextShaderText());
    AddShader(writer, BuiltinResourceIDs::kGUITextureBlitShader, "Internal-GUITextureBlit", GUITextureBlitShaderText());
    if (!AddBuiltinFont(writer, error))
        return false;
    AddBuiltinGUISkin(writer);
    AddShader(writer, BuiltinResourceIDs::kSpritesDefaultShader, "Sprites-Default", SpritesDefaultShaderText());
    AddShader(writer, BuiltinResourceIDs::kDeferredShadingShader, "Internal-DeferredShading", DeferredShadingShaderText());
    AddShader(writer, BuiltinResourceIDs::kDeferredReflectionsShader, "Internal-DeferredReflections", DeferredReflectionsShaderText());
    AddShader(writer, BuiltinResourceIDs::kHaloShader, "Internal-Halo", HaloShaderText());
    AddShader(writer, BuiltinResourceIDs::kFlareShader, "Internal-Flare", FlareShaderText());
    AddShader(writer, BuiltinResourceIDs::kCollectShadowsShader, "Internal-PrePassCollectShadows", CollectShadowsShaderText());
    AddShader(writer, BuiltinResourceIDs::kDiffuseShader, "Normal-Diffuse", DiffuseShaderText());
    // The splat first passes name their add pass and base map shaders: a baked shader finds its
    // dependencies among its stored references.
    auto addFirstPass = [&writer](int64_t localID, const char* name, const std::string& text, int64_t addPass, int64_t base) {
        ShaderRecord shader;
        shader.name = name;
        shader.script = text;
        for (int64_t dependency : {addPass, base})
        {
            StoredReference<ClassID_Shader> reference;
            reference.pathID = dependency;
            shader.dependencies.push_back(reference);
        }
        writer.AddObject(localID, int16_t(ClassID_Shader), shader, ClassID_Shader);
    };
    addFirstPass(BuiltinResourceIDs::kTerrainSplatFirstPassShader, "TerrainSplatFirstPass", TerrainSplatFirstPassShaderText(),
                 BuiltinResourceIDs::kTerrainSplatAddPassShader, BuiltinResourceIDs::kDiffuseShader);
    AddShader(writer, BuiltinResourceIDs::kTerrainSplatAddPassShader, "TerrainSplatAddPass", TerrainSplatAddPassShaderText());
    AddShader(writer, BuiltinResourceIDs::kTerrainDetailBillboardShader, "TerrainDetailBillboard", TerrainDetailBillboardShaderText());
    AddShader(writer, BuiltinResourceIDs::kTerrainDetailVertexLitShader, "TerrainDetailVertexLit", TerrainDetailVertexLitShaderText());
    AddShader(writer, BuiltinResourceIDs::kTerrainDetailWavingShader, "TerrainDetailWaving", TerrainDetailWavingShaderText());
    AddShader(writer, BuiltinResourceIDs::kTerrainBillboardTreeShader, "TerrainBillboardTree", TerrainBillboardTreeShaderText());
    {
        // A baked shader finds its dependencies among its stored references.
        ShaderRecord tree;
        tree.name = "TreeSoftOcclusionBark";
        tree.script = TerrainTreeShaderText();
        StoredReference<ClassID_Shader> rendertex;
        rendertex.pathID = BuiltinResourceIDs::kTerrainTreeRendertexShader;
        tree.dependencies.push_back(rendertex);
        writer.AddObject(BuiltinResourceIDs::kTerrainTreeShader, int16_t(ClassID_Shader), tree, ClassID_Shader);
    }
    AddShader(writer, BuiltinResourceIDs::kTerrainTreeRendertexShader, "TreeSoftOcclusionBarkRendertex", TerrainTreeRendertexShaderText());
    addFirstPass(BuiltinResourceIDs::kTerrainStandardFirstPassShader, "TerrainStandardFirstPass", TerrainStandardFirstPassShaderText(),
                 BuiltinResourceIDs::kTerrainStandardAddPassShader, BuiltinResourceIDs::kDiffuseShader);
    AddShader(writer, BuiltinResourceIDs::kTerrainStandardAddPassShader, "TerrainStandardAddPass", TerrainStandardAddPassShaderText());
    addFirstPass(BuiltinResourceIDs::kTerrainSpecularFirstPassShader, "TerrainSpecularFirstPass", TerrainSpecularFirstPassShaderText(),
                 BuiltinResourceIDs::kTerrainSpecularAddPassShader, BuiltinResourceIDs::kTerrainSpecularBaseShader);
    AddShader(writer, BuiltinResourceIDs::kTerrainSpecularAddPassShader, "TerrainSpecularAddPass", TerrainSpecularAddPassShaderText());
    AddShader(writer, BuiltinResourceIDs::kTerrainSpecularBaseShader, "TerrainSpecularBase", TerrainSpecularBaseShaderText());
    AddShader(writer, BuiltinResourceIDs::kStandardShader, "Standard", StandardShaderText());
    AddShader(writer, BuiltinResourceIDs::kUnlitColorShader, "Unlit-Color", UnlitColorShaderText());
    AddShader(writer, BuiltinResourceIDs::kGIDebugTextureUVShader, "Internal-GIDebug-TextureUV", GIDebugTextureUVShaderText());
    AddShader(writer, BuiltinResourceIDs::kGIDebugUV1sAsPositionsShader, "Internal-GIDebug-UV1sAsPositions", GIDebugUV1sAsPositionsShaderText());
    AddShader(writer, BuiltinResourceIDs::kCubeBlendShader, "Internal-CubemapBlend", CubeBlendShaderText());
    AddSoftSpotCookie(writer);
    MaterialRecord sprites;
    sprites.name = "Sprites-Default";
    sprites.shader = StoredReference<ClassID_Shader>{0, BuiltinResourceIDs::kSpritesDefaultShader};
    writer.AddObject(BuiltinResourceIDs::kSpritesDefaultMaterial, int16_t(ClassID_Material), sprites, ClassID_Material);
    AddCubeMesh(writer);
    AddQuadMesh(writer);
    AddPyramidMesh(writer);
    AddPointLightMeshes(writer);

    return WriteBytesFile(path, writer.Finish(), error);
}
