// Sprite renderers on the GL ES device: single draws and dynamic batches read back as pixels, the
// batch split at 2048 indices, and the renderer's properties, material keyword and tint; the built-in
// sprite program at full fragment precision against its declared precisions; batches drawn into a
// drawable without depth and stencil buffers (the player setting disableDepthAndStencilBuffers).
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/SampleData/BuiltinResources.h"

namespace SpriteGLESTesting
{
const char* const kTintProgram = kVertexColorGLSL;

int gSpriteColorSpace = 0;
int SpriteTestColorSpace()
{
    return gSpriteColorSpace;
}
bool SpriteTestLinearCapable()
{
    return true;
}
} // namespace SpriteGLESTesting
using namespace SpriteGLESTesting;

class SpriteRendererGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        InitPropertyNameRegistry();
        GLESDeviceTest::SetUp();
        UseProgram(kTintProgram);
        UseClipSpaceDrawing();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            DestroyRendererObject(*go);
        for (Object* object : m_Assets)
            DeleteObject(object);
        GLESProgramTest::TearDown();
    }

    template<class T>
    T* MakeAsset()
    {
        T* object = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(object);
        return object;
    }
    // A square of side 2 * half centred on the origin; extra degenerate triangles pad the index count.
    Sprite* SquareSprite(float half, int indexCount = 6)
    {
        Sprite* sprite = MakeAsset<Sprite>();
        SpriteRenderData& rd = sprite->GetRenderData();
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        {
            SpriteVertex v;
            v.pos = Vector3f(x, y, 0);
            v.uv = Vector2f(0, 0);
            rd.vertices.push_back(v);
        }
        rd.indices = {0, 1, 2, 0, 2, 3};
        rd.indices.resize(size_t(indexCount), 0);
        return sprite;
    }
    SpriteRenderer& MakeSpriteRenderer(Sprite* sprite, const ColorRGBAf& color)
    {
        Zorvo::GameObject& go = MakeRendererObject("Sprite", {ClassID_SpriteRenderer});
        m_Objects.push_back(&go);
        SpriteRenderer& renderer = GetComponentOf<SpriteRenderer>(go);
        renderer.SetSprite(sprite != nullptr ? sprite->GetInstanceID() : 0);
        renderer.SetColor(color);
        return renderer;
    }

    std::vector<Zorvo::GameObject*> m_Objects;
    std::vector<Object*> m_Assets;
};

TEST_F(SpriteRendererGLESTest, SingleSpriteIsDrawnWithItsTint)
{
    SpriteRenderer& renderer = MakeSpriteRenderer(SquareSprite(0.5f), ColorRGBAf(1, 0, 0, 1));
    renderer.Render(0, Channels());
    // Clip space -0.5..0.5 on both axes.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 4 + 2, kHeight / 4 + 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(2, kHeight / 2), 0xFF000000u) << "left of the sprite";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight - 2), 0xFF000000u) << "above the sprite";

    // Nothing is drawn for a second material slot, for a missing sprite or for an empty one.
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    renderer.Render(1, Channels());
    SpriteRenderer& none = MakeSpriteRenderer(nullptr, ColorRGBAf(1, 1, 1, 1));
    none.Render(0, Channels());
    Sprite* empty = SquareSprite(0.5f);
    empty->GetRenderData().indices.clear();
    SpriteRenderer& hollow = MakeSpriteRenderer(empty, ColorRGBAf(1, 1, 1, 1));
    hollow.Render(0, Channels());
    int indexCount = -1, vertexCount = -1;
    EXPECT_FALSE(hollow.GetGeometryCounts(indexCount, vertexCount));
    EXPECT_EQ(indexCount + vertexCount, 0);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u);
}

TEST_F(SpriteRendererGLESTest, BatchPlacesEachSpriteByItsMatrixAndTint)
{
    Sprite* sprite = SquareSprite(0.25f);
    SpriteRenderer& left = MakeSpriteRenderer(sprite, ColorRGBAf(0, 1, 0, 1));
    SpriteRenderer& right = MakeSpriteRenderer(sprite, ColorRGBAf(0, 0, 1, 1));
    const BatchItem items[2] = {RendererBatchItem(left, Vector3f(-0.5f, 0, 0)), RendererBatchItem(right, Vector3f(0.5f, 0, 0))};
    const int drawsBefore = m_Device->GetFrameStats().draws;
    left.RenderMultiple(items, 2, Channels(), true);
    EXPECT_EQ(m_Device->GetFrameStats().draws - drawsBefore, 1) << "one draw for both sprites";
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u) << "between the sprites";
}

TEST_F(SpriteRendererGLESTest, BatchesCloseAt2048Indices)
{
    struct Case
    {
        std::vector<int> indexCounts;
        std::vector<int> objectsPerDraw;
    };
    const Case cases[] = {
        {{1002, 1002, 102}, {2, 1}},
        {{3003, 6}, {1, 1}},
        {{6, 3003, 6}, {1, 1, 1}},
        {{2046, 0, 2}, {2}}, // a sprite without geometry is skipped; 2048 still fits
    };
    for (const Case& c : cases)
    {
        std::vector<BatchItem> items;
        for (int count : c.indexCounts)
        {
            Sprite* sprite = SquareSprite(0.1f, count);
            if (count == 0)
                sprite->GetRenderData().indices.clear();
            items.push_back(RendererBatchItem(MakeSpriteRenderer(sprite, ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 0)));
        }
        const GfxDeviceStats before = m_Device->GetFrameStats();
        static_cast<SpriteRenderer*>(static_cast<Renderer*>(items[0].renderer))
            ->RenderMultiple(items.data(), int(items.size()), Channels(), true);
        const GfxDeviceStats& after = m_Device->GetFrameStats();
        int objects = 0;
        for (int n : c.objectsPerDraw)
            objects += n;
        EXPECT_EQ(after.draws - before.draws, int(c.objectsPerDraw.size())) << c.indexCounts.size() << " sprites";
        EXPECT_EQ(after.objectsDrawn - before.objectsDrawn, objects);
    }
}

TEST_F(SpriteRendererGLESTest, NewRendererDefaultsAndSpriteProperties)
{
    Texture2D* texture = MakeAsset<Texture2D>();
    texture->InitTexture(16, 8, kTexFormatRGBA32, 0);
    Texture2D* alpha = MakeAsset<Texture2D>();
    alpha->InitTexture(16, 8, kTexFormatRGBA32, 0);
    Sprite* plain = SquareSprite(0.5f);
    plain->GetRenderData().texture = texture;
    Sprite* split = SquareSprite(0.5f);
    split->GetRenderData().texture = texture;
    split->GetRenderData().alphaTexture = alpha;

    SpriteRenderer& renderer = MakeSpriteRenderer(nullptr, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetLightProbeUsage(), 0);
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 0);
    renderer.ResetFromContext();
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialID(0), SpriteRenderer::GetDefaultSpriteMaterialID());

    Material* material = MakeAsset<Material>();
    renderer.SetMaterialIDAt(material->GetInstanceID(), 0);
    int32_t alphaSplit = -1, texelSize = -1;
    FastPropertyName::Init(alphaSplit, "_AlphaSplitEnabled");
    FastPropertyName::Init(texelSize, "_MainTex_TexelSize");

    renderer.SetSprite(split->GetInstanceID());
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    ASSERT_NE(renderer.GetPropertyBlock()->GetFloat(alphaSplit), nullptr);
    EXPECT_EQ(*renderer.GetPropertyBlock()->GetFloat(alphaSplit), 1.0f);
    const float* texel = renderer.GetPropertyBlock()->GetVector(texelSize);
    ASSERT_NE(texel, nullptr);
    EXPECT_FLOAT_EQ(texel[0], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(texel[1], 1.0f / 8.0f);
    EXPECT_EQ(texel[2], 16.0f);
    EXPECT_EQ(texel[3], 8.0f);
    EXPECT_NE(material->GetShaderKeywords().find("ZORVO_ETC1_EXTERNAL_ALPHA"), std::string::npos);

    // Setting the same sprite again refreshes nothing: a value changed meanwhile stays.
    renderer.GetPropertyBlock()->SetFloat(alphaSplit, 5.0f);
    renderer.SetSprite(split->GetInstanceID());
    EXPECT_EQ(*renderer.GetPropertyBlock()->GetFloat(alphaSplit), 5.0f);

    renderer.SetSprite(plain->GetInstanceID());
    EXPECT_EQ(*renderer.GetPropertyBlock()->GetFloat(alphaSplit), 0.0f);
    EXPECT_EQ(material->GetShaderKeywords().find("ZORVO_ETC1_EXTERNAL_ALPHA"), std::string::npos);
    // Modules below the renderers find the sprite through the lookup the class installs.
    EXPECT_EQ(FindGameObjectSprite(renderer.GetGameObject()), plain);
}

TEST_F(SpriteRendererGLESTest, TintIsLinearisedInLinearSpace)
{
    SetLinearRenderingCapabilityQuery(&SpriteTestLinearCapable);
    SetProjectColorSpaceQuery(&SpriteTestColorSpace);
    SpriteRenderer& renderer = MakeSpriteRenderer(SquareSprite(0.5f), ColorRGBAf(0.5f, 0.04f, 1.0f, 0.5f));
    gSpriteColorSpace = 0;
    EXPECT_EQ(renderer.GetDrawColor(), ColorRGBA32(128, 10, 255, 128));
    gSpriteColorSpace = 1;
    // 0.5 -> 0.214, 0.04 -> 0.04 / 12.92; alpha stays.
    EXPECT_EQ(renderer.GetDrawColor(), ColorRGBA32(55, 1, 255, 128));
    renderer.Render(0, Channels());
    gSpriteColorSpace = 0;
    SetProjectColorSpaceQuery(nullptr);
    SetLinearRenderingCapabilityQuery(nullptr);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x80FF0137u);
}

TEST_F(SpriteRendererGLESTest, SpriteAndTintFollowTheRendererFields)
{
    Sprite* sprite = SquareSprite(0.5f);
    SpriteRenderer& stored = MakeSpriteRenderer(sprite, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    const dynamic_array<uint8_t> bytes = WriteFields(stored);
    // The tint closes the record: four floats, already 4-byte aligned.
    ASSERT_GE(bytes.size(), 16u);
    float tail[4];
    std::memcpy(tail, bytes.data() + bytes.size() - 16, 16);
    EXPECT_EQ(tail[0], 0.25f);
    EXPECT_EQ(tail[3], 1.0f);

    SpriteRenderer& loaded = MakeSpriteRenderer(nullptr, ColorRGBAf(1, 1, 1, 1));
    // The record names the first renderer's game object: the reader goes back on its own.
    Zorvo::GameObject* own = loaded.GetGameObjectPtr();
    ReadFields(loaded, bytes);
    loaded.SetGameObjectInternal(own);
    EXPECT_EQ(loaded.GetSpriteID(), sprite->GetInstanceID());
    EXPECT_EQ(loaded.GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
}

namespace
{
// The stage between "#ifdef NAME\n" and its "#endif\n" in a program text.
std::string StageText(const std::string& program, const std::string& name)
{
    const std::string open = "#ifdef " + name + "\n";
    const size_t begin = program.find(open) + open.size();
    return program.substr(begin, program.find("#endif\n", begin) - begin);
}

GLuint LinkStages(const std::string& program, std::string& log)
{
    const GLuint linked = glCreateProgram();
    for (auto [kind, name] : {std::pair{GLenum(GL_VERTEX_SHADER), "VERTEX"}, {GLenum(GL_FRAGMENT_SHADER), "FRAGMENT"}})
    {
        const std::string text = StageText(program, name);
        const char* source = text.c_str();
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(linked, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(linked, 0, "in_POSITION0");
    glBindAttribLocation(linked, 1, "in_COLOR0");
    glBindAttribLocation(linked, 2, "in_TEXCOORD0");
    glLinkProgram(linked);
    GLint ok = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char text[2048] = {};
        glGetProgramInfoLog(linked, sizeof(text), nullptr, text);
        log = text;
        glDeleteProgram(linked);
        return 0;
    }
    return linked;
}
} // namespace

// The built-in sprite program computes its fragments at full precision: it links, and a tinted,
// half-transparent, bilinearly filtered sprite blended over a background gives the picture of the
// program at its declared (reduced) precisions, within one step of 8 bits per channel.
TEST_F(SpriteRendererGLESTest, TheBuiltinSpriteProgramAtFullPrecisionDrawsTheDeclaredPrecisionsPicture)
{
    // A 4x4 texture of varied colours and alphas, drawn over 2.6 x 1.3 of the target's halves, off the
    // pixel grid, so every pixel mixes four texels.
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8_t((i * 67 + 13) % 256);
    struct Vertex
    {
        float x, y, z, w;
        uint8_t color[4];
        float u, v, s, t;
    };
    const uint8_t tint[4] = {204, 128, 255, 178};
    Vertex quad[4] = {{-0.83f, -0.71f, 0, 1, {}, 0, 0, 0, 1}, {0.77f, -0.71f, 0, 1, {}, 1, 0, 0, 1},
                      {0.77f, 0.61f, 0, 1, {}, 1, 1, 0, 1},   {-0.83f, 0.61f, 0, 1, {}, 0, 1, 0, 1}};
    for (Vertex& v : quad)
        std::memcpy(v.color, tint, 4);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    GLuint texture = 0, buffers[2] = {}, vertexArray = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(20));

    std::vector<uint8_t> pictures[2];
    const GLESFragmentPrecision precisions[2] = {kDeclaredFragmentPrecision, kHighpFragment};
    for (int k = 0; k < 2; ++k)
    {
        const std::string text = SpritesDefaultProgramText(true, precisions[k]);
        std::string log;
        const GLuint program = LinkStages(text, log);
        ASSERT_NE(program, 0u) << log << "\n" << text;
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "glstate_matrix_mvp"), 1, GL_FALSE, identity);
        glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        pictures[k].resize(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pictures[k].data());
        glUseProgram(0);
        glDeleteProgram(program);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    m_Device->InvalidateState();

    int largest = 0, differing = 0, covered = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
    {
        const int d = std::abs(int(pictures[0][i]) - int(pictures[1][i]));
        largest = std::max(largest, d);
        differing += d != 0 ? 1 : 0;
    }
    const uint8_t background[4] = {51, 102, 153, 255};
    for (size_t i = 0; i < pictures[1].size(); i += 4)
        covered += std::memcmp(&pictures[1][i], background, 3) != 0 ? 1 : 0;
    EXPECT_LE(largest, 1) << differing << " channels differ";
    // The sprite covers 0.8 x 0.66 of the target.
    EXPECT_NEAR(covered, int(0.8f * 0.66f * kWidth * kHeight), kWidth + kHeight);
}

// With the player setting disableDepthAndStencilBuffers the shell's drawable has colour alone. Batches
// longer than the GL ES device draws at once on the software rasteriser (1,020 indices) then take its
// rectangle path; 512 sprites tiling the target in 2x2 cells, each tinted by its number, give the same
// picture there as in a drawable with a depth-stencil buffer: every sprite in its cell.
TEST_F(SpriteRendererGLESTest, BatchesDrawTheSamePictureIntoADrawableWithoutDepthAndStencil)
{
    ios::GLLayer layer;
    layer.bounds = {0, 0, double(kWidth), double(kHeight)};
    GLuint framebuffers[2] = {}, renderbuffers[3] = {};
    glGenRenderbuffers(3, renderbuffers);
    glGenFramebuffers(2, framebuffers);
    for (int k = 0; k < 2; ++k)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[k]);
        ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[k]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[k]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[2]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // One cell is 2x2 pixels: 1/16 of clip space across, 1/8 up.
    constexpr int kColumns = kWidth / 2, kRows = kHeight / 2, kSprites = kColumns * kRows;
    Sprite* sprite = MakeAsset<Sprite>();
    SpriteRenderData& rd = sprite->GetRenderData();
    for (auto [x, y] : {std::pair{-1.0f / 32, -1.0f / 16}, {1.0f / 32, -1.0f / 16}, {1.0f / 32, 1.0f / 16}, {-1.0f / 32, 1.0f / 16}})
    {
        SpriteVertex v;
        v.pos = Vector3f(x, y, 0);
        v.uv = Vector2f(0, 0);
        rd.vertices.push_back(v);
    }
    rd.indices = {0, 1, 2, 0, 2, 3};
    auto tint = [](int i) { return ColorRGBA32(uint8_t(i % 256), uint8_t(50 + 100 * (i / 256)), 200, 255); };
    std::vector<BatchItem> items;
    for (int i = 0; i < kSprites; ++i)
    {
        const ColorRGBA32 c = tint(i);
        SpriteRenderer& renderer = MakeSpriteRenderer(sprite, ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
        const int column = i % kColumns, row = i / kColumns;
        items.push_back(RendererBatchItem(renderer, Vector3f(float(2 * column + 1) / 32 - 1, float(2 * row + 1) / 16 - 1, 0)));
    }

    std::vector<uint8_t> pictures[2];
    for (int k = 0; k < 2; ++k)
    {
        m_Device->SetBackBufferFramebuffer(framebuffers[k], kWidth, kHeight);
        m_Device->InvalidateState();
        UseClipSpaceDrawing();
        BindProgram(m_Program, *m_Output.GetParams(), {});
        const int drawsBefore = m_Device->GetFrameStats().draws;
        static_cast<SpriteRenderer*>(static_cast<Renderer*>(items[0].renderer))
            ->RenderMultiple(items.data(), kSprites, Channels(), true);
        EXPECT_EQ(m_Device->GetFrameStats().draws - drawsBefore, 2) << "batches of 341 and 171 sprites";
        pictures[k].resize(size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[k]);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pictures[k].data());
    }
    m_Device->SetBackBufferFramebuffer(m_Framebuffer, kWidth, kHeight);
    m_Device->InvalidateState();

    int wrong[2] = {}, largest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const ColorRGBA32 expected = tint((y / 2) * kColumns + x / 2);
            const uint8_t want[4] = {expected.r, expected.g, expected.b, 255};
            for (int k = 0; k < 2; ++k)
            {
                const uint8_t* got = &pictures[k][size_t(y * kWidth + x) * 4];
                bool near = true;
                for (int c = 0; c < 4; ++c)
                {
                    near = near && std::abs(int(got[c]) - int(want[c])) <= 1;
                    if (k == 0)
                        largest = std::max(largest, std::abs(int(got[c]) - int(pictures[1][size_t(y * kWidth + x) * 4 + size_t(c)])));
                }
                wrong[k] += near ? 0 : 1;
            }
        }
    EXPECT_EQ(wrong[0], 0) << "pixels off their sprite's tint without depth and stencil";
    EXPECT_EQ(wrong[1], 0) << "pixels off their sprite's tint with depth and stencil";
    EXPECT_LE(largest, 1);
    glDeleteFramebuffers(2, framebuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
    glDeleteRenderbuffers(3, renderbuffers);
}
