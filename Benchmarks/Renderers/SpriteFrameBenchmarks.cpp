// One camera frame of 10,000 sprites of one 32x32 texture at 1024x768 on the OpenGL ES device (culling,
// the render loop, the sprite batches, glFinish so the rasteriser's work is in the frame), beside a plain
// GL loop that draws the same quads from one prepared buffer with the same program text in draws of the
// same size as the sprite batches (each in the pieces the device cuts it into), on the same context in
// the same run. Each sprite covers about 32x32 pixels, so the frame rasterises about 13 screens of
// blended overdraw either way. The back buffer is built as the player's shell builds it for a 2D game
// with the player setting disableDepthAndStencilBuffers on: a drawable's colour storage and no depth or
// stencil buffer; the ...DepthAndStencil variant draws the same frame into a drawable with a
// depth-stencil buffer (the setting off). The sprite texture clamps at its edges and has one level, as
// a sprite's does.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/CameraFrames.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kSpriteCount = 10000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kOrthoSize = 5.0f;                                    // 768 pixels = 10 units
constexpr float kHalf = 16.0f * (2.0f * kOrthoSize / float(kHeight)); // 16 pixels
constexpr int kSpritesPerDraw = kSpriteBatchMaxIndices / 6;

// The built-in sprite shader's GL ES 3 stages (its fragment stage at full precision).
const char* const kVertexText = R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp sampler2D _MainTex;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 color;
out mediump vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; color = in_COLOR0; uv = in_TEXCOORD0.xy; }
)";
const char* const kFragmentText = R"(#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;
in highp vec4 color;
in highp vec2 uv;
out highp vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * color; }
)";

std::string SpriteShaderText()
{
    return OnePassGLES3ShaderText("Bench/Sprite", "_MainTex (\"Sprite Texture\", 2D) = \"white\" {}",
                                  "Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha", kVertexText, kFragmentText);
}

struct PlainVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

struct SpriteWorld
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    ios::GLLayer layer;
    GLuint framebuffer = 0;
    GLuint depthFramebuffer = 0;
    Camera* camera = nullptr;
    Texture2D* texture = nullptr;
    std::vector<Vector3f> positions;
    // The plain loop's own objects.
    GLuint rawProgram = 0, rawArray = 0, rawVertices = 0, rawIndices = 0, rawTexture = 0;
    GLint rawMatrix = -1;

    SpriteWorld()
    {
        GLESBenchmarkDevice gles = StartGLESBenchmarkEngine({&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses,
                                                             &RegisterMeshClass, &RegisterCameraModule, &RegisterTextureClasses,
                                                             &RegisterSpriteClass, &RegisterRendererClasses},
                                                            kWidth, kHeight);
        context = gles.context;
        device = gles.device;
        layer.bounds = {0, 0, double(kWidth), double(kHeight)};
        layer.opaque = true;
        layer.retainedBacking = false;
        layer.colorFormat = GL_RGBA8;
        framebuffer = CreateDrawableBackBuffer(*context, layer, false);
        depthFramebuffer = CreateDrawableBackBuffer(*context, layer, true);
        device->SetBackBufferFramebuffer(framebuffer, kWidth, kHeight);

        // A 32x32 texture: a soft-edged disc, half transparent at its rim.
        std::vector<ColorRGBA32> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
                const bool inside = dx * dx + dy * dy < 16.0f * 16.0f;
                pixels[size_t(y * 32 + x)] = ColorRGBA32(uint8_t(8 * x), uint8_t(8 * y), 200, inside ? 255 : 128);
            }
        texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(32, 32, kTexFormatRGBA32, 0);
        texture->SetWrapMode(1);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->Apply(false, false);

        Sprite* sprite = static_cast<Sprite*>(ProduceObject(ClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault));
        SpriteRenderData& rd = sprite->GetRenderData();
        const float corners[4][4] = {{-kHalf, -kHalf, 0, 0}, {kHalf, -kHalf, 1, 0}, {kHalf, kHalf, 1, 1}, {-kHalf, kHalf, 0, 1}};
        for (const auto& c : corners)
        {
            SpriteVertex v;
            v.pos = Vector3f(c[0], c[1], 0);
            v.uv = Vector2f(c[2], c[3]);
            rd.vertices.push_back(v);
        }
        rd.indices = {0, 1, 2, 0, 2, 3};
        rd.texture = texture;

        Material* material = MaterialOfShaderText(SpriteShaderText());

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-kOrthoSize * kWidth / kHeight + kHalf, kOrthoSize * kWidth / kHeight - kHalf);
        std::uniform_real_distribution<float> up(-kOrthoSize + kHalf, kOrthoSize - kHalf);
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const Vector3f position(across(random), up(random), 10.0f);
            positions.push_back(position);
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
            static_cast<Transform*>(go->GetTransform())->SetPosition(position);
            auto* renderer = static_cast<SpriteRenderer*>(go->GetComponentExactClassID(ClassID_SpriteRenderer));
            renderer->SetSprite(sprite->GetInstanceID());
            renderer->SetMaterialCount(1);
            renderer->SetMaterialIDAt(material->GetInstanceID(), 0);
        }
        UpdateDirtyRenderers();

        Zorvo::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kOrthoSize);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);

        MakePlainObjects(pixels);
    }

    void MakePlainObjects(const std::vector<ColorRGBA32>& pixels)
    {
        rawProgram = LinkPlainProgram(kVertexText, kFragmentText, {"in_POSITION0", "in_COLOR0", "in_TEXCOORD0"});
        rawMatrix = glGetUniformLocation(rawProgram, "glstate_matrix_mvp");
        glUseProgram(rawProgram);
        glUniform1i(glGetUniformLocation(rawProgram, "_MainTex"), 0);
        glUseProgram(0);

        std::vector<PlainVertex> vertices;
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f& p = positions[i];
            const uint16_t base = uint16_t((i % kSpritesPerDraw) * 4);
            vertices.push_back({p.x - kHalf, p.y - kHalf, p.z, {255, 255, 255, 255}, 0, 0});
            vertices.push_back({p.x + kHalf, p.y - kHalf, p.z, {255, 255, 255, 255}, 1, 0});
            vertices.push_back({p.x + kHalf, p.y + kHalf, p.z, {255, 255, 255, 255}, 1, 1});
            vertices.push_back({p.x - kHalf, p.y + kHalf, p.z, {255, 255, 255, 255}, 0, 1});
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(base + k));
        }
        glGenVertexArrays(1, &rawArray);
        glBindVertexArray(rawArray);
        glGenBuffers(1, &rawVertices);
        glBindBuffer(GL_ARRAY_BUFFER, rawVertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PlainVertex)), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &rawIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rawIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glBindVertexArray(0);

        glGenTextures(1, &rawTexture);
        glBindTexture(GL_TEXTURE_2D, rawTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

SpriteWorld& GetSpriteWorld()
{
    static SpriteWorld world;
    return world;
}

// Pixels that are neither the clear colour nor untouched: the frame really drew its sprites.
double CoveredPixels()
{
    return CountPixels(kWidth, kHeight, [](const uint8_t* p) { return p[2] != 0; });
}

void SpriteFrames(benchmark::State& state, GLuint framebuffer)
{
    SpriteWorld& world = GetSpriteWorld();
    world.device->SetBackBufferFramebuffer(framebuffer, kWidth, kHeight);
    world.device->InvalidateState();
    const int drawsBefore = world.device->GetFrameStats().draws;
    state.counters["visible"] = double(RenderCameraFrames(state, *world.camera, true));
    state.counters["drawsPerFrame"] = double(world.device->GetFrameStats().draws - drawsBefore) / double(state.iterations());
    state.counters["covered"] = CoveredPixels();
    world.device->SetBackBufferFramebuffer(world.framebuffer, kWidth, kHeight);
}

void BM_SpriteFrame10000(benchmark::State& state)
{
    SpriteFrames(state, GetSpriteWorld().framebuffer);
}
BENCHMARK(BM_SpriteFrame10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpriteFrame10000DepthAndStencil(benchmark::State& state)
{
    SpriteFrames(state, GetSpriteWorld().depthFramebuffer);
}
BENCHMARK(BM_SpriteFrame10000DepthAndStencil)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSpriteDraws10000(benchmark::State& state)
{
    SpriteWorld& world = GetSpriteWorld();
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(world.camera->GetProjectionMatrix(), world.camera->GetViewMatrix(), viewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(world.rawProgram);
    glUniformMatrix4fv(world.rawMatrix, 1, GL_FALSE, viewProjection.m_Data);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, world.rawTexture);
    glBindVertexArray(world.rawArray);
    glBindBuffer(GL_ARRAY_BUFFER, world.rawVertices);
    // Each draw in pieces of whole quads as the GL ES device issues a batch on this rasteriser.
    const int piece = world.device->GetApi().TriangleListPieceIndices();
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int first = 0; first < kSpriteCount; first += kSpritesPerDraw)
        {
            const int count = std::min(kSpritesPerDraw, kSpriteCount - first);
            const size_t base = size_t(first) * 4 * sizeof(PlainVertex);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), reinterpret_cast<const void*>(base));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PlainVertex), reinterpret_cast<const void*>(base + 12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), reinterpret_cast<const void*>(base + 16));
            const int indices = count * 6, step = piece > 0 ? piece : indices;
            for (int index = 0; index < indices; index += step)
                glDrawElements(GL_TRIANGLES, std::min(step, indices - index), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>((size_t(first) * 6 + size_t(index)) * 2));
        }
        glFinish();
    }
    EndPlainLoop(*world.device);
    state.counters["covered"] = CoveredPixels();
}
BENCHMARK(BM_PlainSpriteDraws10000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
