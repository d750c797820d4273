#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/ImmediateMode.h"
#include "Runtime/GLES/SkinningGLES.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

// _MainTex at the texture coordinate each corner gives.
const char* const kTextured =
    "!!GLES3"
    "#ifdef VERTEX\n#version 300 es\n"
    "in highp vec4 in_POSITION0;\nin highp vec4 in_TEXCOORD0;\nout highp vec2 uv;\n"
    "void main() { gl_Position = in_POSITION0; uv = in_TEXCOORD0.xy; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nuniform lowp sampler2D _MainTex;\nin highp vec2 uv;\n"
    "out lowp vec4 c;\nvoid main() { c = texture(_MainTex, uv); }\n#endif\n";

// Counting shims: each wraps one entry of the device's table and counts the calls that reach GL.
struct Counts
{
    int useProgram = 0;
    int enable = 0;
    int disable = 0;
    int blendFunc = 0;
    int bindBuffer = 0;
    int uniform4fv = 0;
    int depthFunc = 0;
    int colorMask = 0;
    int attribPointer = 0;
};
Counts gCounts;
ApiGLES gReal;

void CountUseProgram(GLuint p) { ++gCounts.useProgram; gReal.glUseProgram(p); }
void CountEnable(GLenum c) { ++gCounts.enable; gReal.glEnable(c); }
void CountDisable(GLenum c) { ++gCounts.disable; gReal.glDisable(c); }
void CountBlendFunc(GLenum a, GLenum b, GLenum c, GLenum d) { ++gCounts.blendFunc; gReal.glBlendFuncSeparate(a, b, c, d); }
void CountBindBuffer(GLenum t, GLuint b) { ++gCounts.bindBuffer; gReal.glBindBuffer(t, b); }
void CountUniform4fv(GLint l, GLsizei n, const GLfloat* v) { ++gCounts.uniform4fv; gReal.glUniform4fv(l, n, v); }
void CountDepthFunc(GLenum f) { ++gCounts.depthFunc; gReal.glDepthFunc(f); }
void CountColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { ++gCounts.colorMask; gReal.glColorMask(r, g, b, a); }
void CountAttribPointer(GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p)
{
    ++gCounts.attribPointer;
    gReal.glVertexAttribPointer(i, s, t, n, st, p);
}

void InstallShims(ApiGLES& api)
{
    gReal = api;
    gCounts = Counts();
    api.glUseProgram = CountUseProgram;
    api.glEnable = CountEnable;
    api.glDisable = CountDisable;
    api.glBlendFuncSeparate = CountBlendFunc;
    api.glBindBuffer = CountBindBuffer;
    api.glUniform4fv = CountUniform4fv;
    api.glDepthFunc = CountDepthFunc;
    api.glColorMask = CountColorMask;
    api.glVertexAttribPointer = CountAttribPointer;
}

void RemoveShims(ApiGLES& api)
{
    api.glUseProgram = gReal.glUseProgram;
    api.glEnable = gReal.glEnable;
    api.glDisable = gReal.glDisable;
    api.glBlendFuncSeparate = gReal.glBlendFuncSeparate;
    api.glBindBuffer = gReal.glBindBuffer;
    api.glUniform4fv = gReal.glUniform4fv;
    api.glDepthFunc = gReal.glDepthFunc;
    api.glColorMask = gReal.glColorMask;
    api.glVertexAttribPointer = gReal.glVertexAttribPointer;
}

// Positions are clip-space coordinates, both faces drawn.
}

TEST_F(GLESDeviceTest, ClearReadsBackExactly)
{
    m_Device->Clear(7, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF996633u);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), 0xFF996633u);

    // A colour clear writes every channel even while the blend state masks colour writes.
    GfxBlendState masked;
    masked.renderTargetWriteMask = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(masked));
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(Pixel(5, 5), kRed);
}

TEST_F(GLESDeviceTest, StartUpFillsTheCapabilitiesAndLogsTheDevice)
{
    EXPECT_EQ(m_Device->GetRenderer(), RendererOpenGLES3x);
    EXPECT_GE(m_Device->GetDeviceLevel(), int(kGfxLevelES3));
    EXPECT_EQ(gGraphicsCaps.programKinds, "gles3 ");
    EXPECT_GE(gGraphicsCaps.gles.esVersion, 3);
    EXPECT_FALSE(gGraphicsCaps.rendererString.empty());
    EXPECT_TRUE(CheckGPUSupport().empty()) << CheckGPUSupport();

    LogCapture capture;
    GfxDevice* second = CreateRealGfxDevice(RendererOpenGLES3x);
    ASSERT_NE(second, nullptr);
    const std::string console = capture.ConsoleText();
    char line[96];
    std::snprintf(line, sizeof(line), "OPENGL LOG: Creating OpenGL ES %d.%d graphics device\n", gGraphicsCaps.gles.majorVersion,
                  gGraphicsCaps.gles.minorVersion);
    EXPECT_NE(console.find(line), std::string::npos) << console;
    EXPECT_NE(console.find("Renderer: " + gGraphicsCaps.rendererString + "\n"), std::string::npos);
    DestroyGfxDevice(second);
    SetActiveApiGLES(&m_Device->GetApi());
}

TEST_F(GLESDeviceTest, ExtensionEntriesComeFromTheDriverWhenItReportsTheExtension)
{
    ApiGLES& api = m_Device->GetApi();
    // The rasteriser reports GL_EXT_debug_label: its entries are the driver's, and named objects
    // carry their names.
    const bool reported = api.QueryExtension("GL_EXT_debug_label");
    EXPECT_EQ(gGraphicsCaps.gles.hasDebugLabel, reported);
    EXPECT_EQ(api.glLabelObjectEXT != nullptr, reported);
    if (reported)
    {
        VertexBuffer* vb = m_Device->CreateVertexBuffer();
        const float bytes[4] = {};
        m_Device->UpdateVertexBuffer(vb, 0, 0, int(sizeof(bytes)), bytes, 0);
        m_Device->SetVertexBufferName(vb, "named");
        char label[32] = {};
        int length = 0;
        api.GetObjectLabel(0, static_cast<VertexBufferGLES*>(vb)->GetName(), int(sizeof(label)), &length, label);
        EXPECT_EQ(std::string(label, size_t(length)), "named");
        m_Device->DeleteVertexBuffer(vb);
    }
    // An extension the driver does not report leaves its entries null, whatever the driver answers.
    if (!api.QueryExtension("GL_EXT_debug_marker"))
    {
        EXPECT_EQ(api.glPushGroupMarkerEXT, nullptr);
        EXPECT_FALSE(gGraphicsCaps.gles.hasDebugMarker);
    }
    // Core entries are real.
    EXPECT_NE(api.glDrawArrays, nullptr);
    EXPECT_EQ(GetGLProcAddress("glNoSuchFunctionZorvo", false), nullptr);
}

TEST_F(GLESDeviceTest, ImmediateQuadDrawsWithAProgramMadeFromText)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(output.GetParams(), nullptr);
    // The MVP is a built-in binding, not a value parameter; _Color is the one value.
    EXPECT_GE(output.GetParams()->GetBuiltinMatrixBindings()[0].index, 0);
    ASSERT_EQ(output.GetParams()->GetValueParams().size(), 1u);
    EXPECT_EQ(output.GetChannelAssigns()->GetSourceForTarget(0), int(kShaderChannelVertex));

    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    UseClipSpaceMatrices();
    // The left half of clip space.
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 0, 1);
    EXPECT_EQ(Pixel(2, 2), kGreen);
    EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight - 2), kGreen);
    EXPECT_EQ(Pixel(kWidth / 2 + 2, 2), kBlue);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 1);
    EXPECT_EQ(m_Device->GetFrameStats().primitives, 2);

    // The world matrix moves the next quad into the right half.
    Matrix4x4f right(Matrix4x4f::kIdentity);
    right.SetPosition(Vector3f(1, 0, 0));
    m_Device->SetWorldMatrix(right);
    BindProgram(program, *output.GetParams(), {{"_Color", {1, 0, 0, 1}}});
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 0, 1);
    EXPECT_EQ(Pixel(kWidth / 2 + 2, 2), kRed);
    EXPECT_EQ(Pixel(2, 2), kGreen);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, RedundantStateAndProgramCallsAreFilteredWhilePixelsAreDrawn)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    ApiGLES& api = m_Device->GetApi();
    InstallShims(api);

    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* blend = m_Device->CreateBlendState(alpha);
    EXPECT_EQ(blend, m_Device->CreateBlendState(alpha)) << "equal descriptors share one object";
    m_Device->SetBlendState(blend);
    m_Device->SetBlendState(blend);
    EXPECT_EQ(gCounts.blendFunc, 1);
    EXPECT_EQ(gCounts.enable, 1) << "blending enabled once";
    EXPECT_EQ(gCounts.colorMask, 0) << "the mask did not change";

    GfxDepthState depth;
    depth.depthFunc = kFuncLEqual;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    EXPECT_EQ(gCounts.depthFunc, 1);

    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    GfxDepthState always;
    always.depthFunc = kFuncAlways;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    Matrix4x4f identity(Matrix4x4f::kIdentity);
    m_Device->SetProjectionMatrix(identity);
    m_Device->SetViewMatrix(identity);
    api.BindProgram(0);
    gCounts = Counts();
    for (int i = 0; i < 3; ++i)
    {
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 1, 1);
    }
    EXPECT_EQ(gCounts.useProgram, 1) << "the program is bound once";
    EXPECT_EQ(gCounts.uniform4fv, 1) << "an unchanged colour is not sent again";
    // Each quad's write takes another pooled buffer (the GPU may still read the last one), so the
    // attribute is set once per quad and never twice for one.
    EXPECT_EQ(gCounts.attribPointer, 3);
    // Half-transparent green over black blends to half green.
    const uint32_t blended = Pixel(10, 10);
    EXPECT_EQ(blended & 0xFFu, 0u);
    EXPECT_GE((blended >> 8) & 0xFFu, 0xFEu) << std::hex << blended; // alpha 1: full green

    BindProgram(program, *output.GetParams(), {{"_Color", {1, 0, 0, 0.5f}}});
    EXPECT_EQ(gCounts.uniform4fv, 2);
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 1, 1);
    const uint32_t half = Pixel(10, 10);
    EXPECT_NEAR(int(half & 0xFFu), 128, 2);
    EXPECT_NEAR(int((half >> 8) & 0xFFu), 128, 2);

    // After InvalidateState every state reaches GL again.
    m_Device->InvalidateState();
    gCounts = Counts();
    m_Device->SetBlendState(blend);
    EXPECT_EQ(gCounts.blendFunc, 1);
    RemoveShims(api);
    m_Device->DestroyGpuProgram(program);
}

// A less-or-equal test without depth writes passes everything while the target's depth holds only a
// clear to the far value: GL's test is off then, and on again once depth was written or cleared nearer,
// so nothing drawn behind what was drawn before ever shows.
TEST_F(GLESDeviceTest, DepthTestsThatPassEverythingAgainstAFarClearAreLeftOffWithoutShowingHiddenPixels)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
    auto depthState = [this](CompareFunction func, bool write) {
        GfxDepthState state;
        state.depthFunc = func;
        state.depthWrite = write ? 1 : 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(state));
    };
    // A quad over [x0, x1] of clip space at depth z (window depth (z + 1) / 2).
    auto quad = [&](float x0, float x1, float z, const std::vector<float>& colour) {
        Matrix4x4f at(Matrix4x4f::kIdentity);
        at.SetPosition(Vector3f(0, 0, z));
        m_Device->SetWorldMatrix(at);
        BindProgram(program, *output.GetParams(), {{"_Color", colour}});
        ImmediateQuad(*m_Device, output.GetChannelAssigns(), x0, -1, x1, 1);
    };
    const int left = 2, right = kWidth - 3;

    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    depthState(kFuncLEqual, false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    depthState(kFuncLess, false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "only less-or-equal passes a fragment on the far plane";
    depthState(kFuncLEqual, true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    quad(0, 1, -0.5f, {1, 0, 0, 1}); // red writes depth 0.25 on the right half
    depthState(kFuncLEqual, false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    quad(-1, 1, 0.5f, {0, 1, 0, 1}); // green at 0.75: behind the red
    EXPECT_EQ(Pixel(left, 2), kGreen);
    EXPECT_EQ(Pixel(right, 2), kRed);

    // A depth clear to the far value passes everything again; a nearer one does not.
    m_Device->Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    depthState(kFuncLEqual, false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    quad(0, 1, 0.5f, {0, 0, 1, 1});
    EXPECT_EQ(Pixel(right, 2), kBlue);
    m_Device->Clear(2, ColorRGBAf(0, 0, 0, 1), 0.5f, 0);
    depthState(kFuncLEqual, false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    quad(-1, 1, 0.5f, {1, 0, 0, 1}); // 0.75 fails against 0.5
    EXPECT_EQ(Pixel(left, 2), kGreen);
    EXPECT_EQ(Pixel(right, 2), kBlue);
    m_Device->DestroyGpuProgram(program);
}

// A depth test that always passes and writes nothing, and a stencil test that always passes and keeps
// the value on both faces, change nothing: GL's tests are left off for them (the depth after a nearer
// clear, so no far-plane shortcut applies), and on for every state that reads or writes the buffers.
TEST_F(GLESDeviceTest, DepthAndStencilTestsThatChangeNothingAreLeftOff)
{
    m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 0.5f, 0);
    struct DepthCase
    {
        const char* name;
        CompareFunction func;
        bool write;
        bool enabled;
    };
    const DepthCase depthCases[] = {
        {"always, no writes", kFuncAlways, false, false},
        {"always, writing", kFuncAlways, true, true},
        {"less or equal, no writes", kFuncLEqual, false, true},
        {"off", kFuncDisabled, false, false},
    };
    for (const DepthCase& c : depthCases)
    {
        GfxDepthState state;
        state.depthFunc = c.func;
        state.depthWrite = c.write ? 1 : 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(state));
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.enabled) << c.name;
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(mask == GL_TRUE, c.write) << c.name;
    }

    struct StencilCase
    {
        const char* name;
        void (*change)(GfxStencilState&);
        bool enabled;
    };
    const StencilCase stencilCases[] = {
        {"always and keep", [](GfxStencilState&) {}, false},
        {"always, replacing", [](GfxStencilState& s) { s.stencilPassOpFront = s.stencilPassOpBack = kStencilOpReplace; }, true},
        {"equal, keeping", [](GfxStencilState& s) { s.stencilFuncFront = s.stencilFuncBack = kFuncEqual; }, true},
        {"the back face compares", [](GfxStencilState& s) { s.stencilFuncBack = kFuncNotEqual; }, true},
        {"the front face zeroes on a depth failure", [](GfxStencilState& s) { s.stencilZFailOpFront = kStencilOpZero; }, true},
    };
    for (const StencilCase& c : stencilCases)
    {
        GfxStencilState state;
        state.stencilEnable = 1;
        c.change(state);
        m_Device->SetStencilState(m_Device->CreateStencilState(state), 1);
        EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST) == GL_TRUE, c.enabled) << c.name;
    }
    GfxStencilState off;
    off.stencilPassOpFront = kStencilOpReplace;
    m_Device->SetStencilState(m_Device->CreateStencilState(off), 1);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "a state that is off stays off";
}

TEST_F(GLESDeviceTest, DepthAndStencilStatesReachGL)
{
    GfxDepthState depth;
    depth.depthFunc = kFuncLess;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GfxDepthState off;
    off.depthFunc = kFuncDisabled;
    off.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(off));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);

    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 3);
    GLint ref = 0, sfunc = 0, pass = 0;
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_FUNC, &sfunc);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
    EXPECT_EQ(ref, 3);
    EXPECT_EQ(sfunc, GL_EQUAL);
    EXPECT_EQ(pass, GL_REPLACE);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));

    // A global depth bias is added to every raster state.
    m_Device->SetGlobalDepthBias(1.0f, 0.0f);
    GfxRasterState raster;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(units, 1.0f);

    // Winding: clockwise exactly when the invert-winding and user-backface flags agree.
    m_Device->SetInvertWinding(true);
    m_Device->SetUserBackfaceMode(true);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    m_Device->SetUserBackfaceMode(false);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
}

TEST_F(GLESDeviceTest, DynamicBufferChunksDrawAtTheirOwnVerticesAndLeaveNoRecords)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex].dimension = 3;
    VertexDeclaration* decl = m_Device->GetVertexDeclaration(layout);
    EXPECT_EQ(decl, m_Device->GetVertexDeclaration(layout));
    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    const int recordsBefore = GenericDynamicVBO::GetLiveRecordCount();

    // Two indexed chunks in one frame: the second must draw from its own vertices.
    const float xs[2][2] = {{-1, 0}, {0, 1}};
    const float colors[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (int c = 0; c < 2; ++c)
    {
        DynamicVBOChunk chunk;
        ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &chunk));
        float* v = static_cast<float*>(chunk.vertices);
        const float quad[4][3] = {{xs[c][0], -1, 0}, {xs[c][1], -1, 0}, {xs[c][1], 1, 0}, {xs[c][0], 1, 0}};
        std::memcpy(v, quad, sizeof(quad));
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(chunk.indices, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        BindProgram(program, *output.GetParams(), {{"_Color", {colors[c][0], colors[c][1], colors[c][2], colors[c][3]}}});
        vbo.DrawChunk(chunk, *output.GetChannelAssigns(), decl);
    }
    EXPECT_EQ(Pixel(4, 4), kRed);
    EXPECT_EQ(Pixel(kWidth - 4, 4), kGreen);

    // A chunk that got no memory is refused and its record does not outlive the frame.
    DynamicVBOChunk refused;
    EXPECT_FALSE(vbo.GetChunk(12, 0x7FFFFFFF, 0, kPrimitiveTriangles, &refused));
    EXPECT_EQ(refused.vertices, nullptr);
    EXPECT_EQ(GenericDynamicVBO::GetLiveRecordCount(), recordsBefore + 3);
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetLiveRecordCount(), recordsBefore) << "the frame's records, the refused one included";

    // Mode 1 starts every frame again at buffer 0.
    GenericDynamicVBO& generic = static_cast<GenericDynamicVBO&>(vbo);
    const int buffers = generic.GetVertexBufferCount();
    DynamicVBOChunk again;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, &again));
    vbo.ReleaseChunk(again, 4, 0);
    EXPECT_EQ(generic.GetCurrentVertexBufferIndex(), 0);
    EXPECT_EQ(generic.GetVertexBufferCount(), buffers);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, ReadbackChecksTheDestinationAndWrapsTopRowFirst)
{
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    m_Device->SetScissorRect(RectInt{0, 0, kWidth, 1});
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();

    uint8_t pixels[2 * 2 * 4] = {};
    ImageDescriptor image;
    image.format = 4;
    image.width = 2;
    image.height = 2;
    image.rowBytes = 8;
    image.data = pixels;
    EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 1, 0)) << "the rectangle must fit the image";
    image.format = 10;
    EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 0, 0)) << "block formats are not read into";
    image.format = 4;
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 0, 0));
    EXPECT_EQ(pixels[0], 255) << "bottom row first: the red row";
    EXPECT_EQ(pixels[8 + 2], 255) << "then the blue row";

    uint8_t top[2 * 2 * 4] = {};
    ASSERT_TRUE(ReadbackImageTopRowFirst(*m_Device, 0, 0, 2, 2, top));
    EXPECT_EQ(top[2], 255) << "top row first: blue";
    EXPECT_EQ(top[8], 255) << "then red";
}

TEST_F(GLESDeviceTest, RenderTexturesAreTargetsAndTextures)
{
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(texture, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    ASSERT_NE(color, nullptr);
    RenderSurfaceSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    const int changes = m_Device->GetFrameStats().renderTargetChanges;
    m_Device->SetRenderTargets(setup);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetFrameStats().renderTargetChanges, changes + 1);
    EXPECT_EQ(m_Device->GetCurrentTargetWidth(), 8);
    m_Device->SetViewport(RectInt{0, 0, 8, 8});
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(Pixel(3, 3), kRed);
    EXPECT_NE(m_Device->GetNativeTexturePointer(texture), 0);

    m_Device->BeginFrame();
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());

    // A grab copies a rectangle of the current target into the texture; drawing into the texture
    // afterwards shows what was grabbed.
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->GrabIntoRenderTexture(color, depth, 0, 0, 8, 8);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(Pixel(3, 3), kGreen);
    m_Device->BeginFrame();
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), 0);
}

TEST_F(GLESDeviceTest, TexturesUploadAndBindForSampling)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kTextured, output);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(output.GetParams()->GetTextureParams().size(), 1u);

    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texels[2 * 1 * 4] = {255, 0, 0, 255, 0, 255, 0, 255};
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 1, 4, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0);
    // A short buffer for the levels claimed uploads only what it holds.
    LogCapture capture;
    m_Device->UploadTexture2D(m_Device->CreateTextureID(), kTexDim2D, texels, 4, 2, 1, 4, 1, 0, 0, 0);
    m_Device->UploadTexture2D(m_Device->CreateTextureID(), kTexDim2D, texels, sizeof(texels), 2, 1, 999, 1, 0, 0, 0);
    EXPECT_TRUE(capture.Contains("Unsupported texture format for upload"));

    BindTexturedProgram(program, output, texture);
    m_Device->ImmediateBegin(kPrimitiveQuads, output.GetChannelAssigns());
    m_Device->ImmediateTexCoordAll(0.25f, 0.5f, 0);
    m_Device->ImmediateVertex(-1, -1, 0);
    m_Device->ImmediateTexCoordAll(0.75f, 0.5f, 0);
    m_Device->ImmediateVertex(1, -1, 0);
    m_Device->ImmediateVertex(1, 1, 0);
    m_Device->ImmediateTexCoordAll(0.25f, 0.5f, 0);
    m_Device->ImmediateVertex(-1, 1, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(Pixel(1, kHeight / 2), kRed);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight / 2), kGreen);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), 0);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, DefaultVertexStreamsGrowByPowersOfTwo)
{
    VertexStreamSource s = m_Device->GetDefaultVertexStream(0, 3);
    ASSERT_NE(s.buffer, nullptr);
    EXPECT_EQ(s.stride, 8);
    EXPECT_EQ(s.buffer->size, 32);
    EXPECT_EQ(m_Device->GetDefaultVertexStream(0, 4).buffer->size, 32);
    EXPECT_EQ(m_Device->GetDefaultVertexStream(0, 5).buffer->size, 64);
    EXPECT_NE(m_Device->GetDefaultVertexStream(1, 1).buffer, s.buffer);
}

TEST_F(GLESDeviceTest, ImmediateStripContinuesAcrossAFlush)
{
    ImmediateModeRecorder* recorder = m_Device->GetImmediateModeRecorder();
    ASSERT_NE(recorder, nullptr);
    m_Device->ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
    const int drawsBefore = m_Device->GetFrameStats().drawCalls;
    for (int i = 0; i < 769; ++i)
        m_Device->ImmediateVertex(float(i), 0, 0);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, drawsBefore + 1) << "the full buffer was drawn";
    EXPECT_EQ(recorder->GetVertexCount(), 3) << "the last two vertices and the new one";
    // A second begin while a primitive is open changes nothing.
    m_Device->ImmediateBegin(kPrimitiveTriangles, nullptr);
    EXPECT_EQ(recorder->GetPrimitiveType(), kPrimitiveTriangleStrip);
    m_Device->ImmediateEnd();
    EXPECT_FALSE(recorder->IsBegun());

    // Two vertices of a triangle list make no primitive: nothing is drawn.
    const int draws = m_Device->GetFrameStats().drawCalls;
    m_Device->ImmediateBegin(kPrimitiveTriangles, nullptr);
    m_Device->ImmediateVertex(0, 0, 0);
    m_Device->ImmediateVertex(1, 0, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, draws);

    LogCapture capture;
    m_Device->ImmediateShape(2, 0, 0, 0, 1);
    EXPECT_TRUE(capture.Contains("Unknown ImmediateShape"));
    m_Device->ImmediateShape(0, 0, 0, 0, 0.5f);
    m_Device->ImmediateShape(1, 0, 0, 0, 0.5f);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, draws + 2);
}

namespace
{
// Skins positions with one bone per vertex and reads the output buffer back.
std::vector<float> SkinPositions(GfxDeviceGLES& device, GPUSkinPoseBuffer* poses, const std::vector<float>& positions,
                                 const std::vector<uint32_t>& bones)
{
    const int count = int(bones.size());
    VertexBuffer* source = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(source, 0, 0, int(positions.size() * 4), positions.data(), 0);
    VertexBuffer* skin = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(skin, 0, 0, int(bones.size() * 4), bones.data(), 0);
    VertexBuffer* out = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(out, 2, 0, count * 12, nullptr, 0);
    device.SkinOnGPU(VertexStreamSource{source, 12}, skin, poses, out, count, 1, 1, true);
    std::vector<float> result(size_t(count) * 3);
    ApiGLES& api = device.GetApi();
    api.BindArrayBuffer(static_cast<VertexBufferGLES*>(out)->GetName());
    const void* mapped = api.glMapBufferRange(GL_ARRAY_BUFFER, 0, count * 12, GL_MAP_READ_BIT);
    if (mapped != nullptr)
    {
        std::memcpy(result.data(), mapped, result.size() * 4);
        api.glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    device.DeleteVertexBuffer(source);
    device.DeleteVertexBuffer(skin);
    device.DeleteVertexBuffer(out);
    return result;
}
}

TEST_F(GLESDeviceTest, GpuSkinningMovesVerticesByTheirBonesThroughUniformsBuffersAndTextures)
{
    GPUSkinPoseBuffer* poses = m_Device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(poses, nullptr);
    auto translations = [](int count) {
        std::vector<Matrix4x4f> m(static_cast<size_t>(count), Matrix4x4f(Matrix4x4f::kIdentity));
        for (int i = 0; i < count; ++i)
            m[size_t(i)].SetPosition(Vector3f(float(i), float(2 * i), 0));
        return m;
    };
    const std::vector<float> positions = {0, 0, 0, 1, 1, 1};
    std::vector<Matrix4x4f> few = translations(2);
    m_Device->UpdateSkinPoseBuffer(poses, few.data(), 2);
    auto* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
    EXPECT_EQ(tf->GetBoneCount(), 8);
    EXPECT_EQ(tf->GetKind(), TransformFeedbackSkinPoseBuffer::kUniform);
    EXPECT_EQ(SkinPositions(*m_Device, poses, positions, {0, 1}), (std::vector<float>{0, 0, 0, 2, 3, 1}));

    // More bones than the uniforms hold go to a uniform buffer where the device allows one that
    // large (the uniform limit is lowered here so that the buffer is the choice)...
    const GraphicsCapsGLES saved = gGraphicsCaps.gles;
    gGraphicsCaps.gles.maxVertexUniforms = 1024;
    gGraphicsCaps.gles.useUniformBufferForSkinning = true;
    const int some = 100;
    std::vector<Matrix4x4f> middle = translations(some);
    m_Device->UpdateSkinPoseBuffer(poses, middle.data(), some);
    EXPECT_EQ(tf->GetKind(), TransformFeedbackSkinPoseBuffer::kUniformBuffer);
    EXPECT_EQ(SkinPositions(*m_Device, poses, positions, {3, uint32_t(some - 1)}),
              (std::vector<float>{3, 6, 0, float(some), float(2 * (some - 1)) + 1, 1}));
    gGraphicsCaps.gles = saved;
    // ...and otherwise to a float texture, one bone per row.
    const int many = std::max((gGraphicsCaps.gles.maxVertexUniforms / 4 - 10) / 3,
                              gGraphicsCaps.gles.maxUniformBlockSize / 48) + 20;
    std::vector<Matrix4x4f> lots = translations(many);
    m_Device->UpdateSkinPoseBuffer(poses, lots.data(), many);
    EXPECT_EQ(tf->GetKind(), TransformFeedbackSkinPoseBuffer::kTexture);
    EXPECT_EQ(tf->GetTextureHeight(), tf->GetBoneCount());
    EXPECT_EQ(SkinPositions(*m_Device, poses, positions, {3, uint32_t(many - 1)}),
              (std::vector<float>{3, 6, 0, float(many), float(2 * (many - 1)) + 1, 1}));
    // Fewer bones later: the texture is made again at the new height, so the rows land right.
    m_Device->UpdateSkinPoseBuffer(poses, few.data(), 2);
    EXPECT_EQ(tf->GetTextureHeight(), 8);
    EXPECT_EQ(SkinPositions(*m_Device, poses, positions, {1, 0}), (std::vector<float>{1, 2, 0, 1, 1, 1}));
    m_Device->DeleteGPUSkinPoseBuffer(poses);
}

namespace
{
std::vector<float> ReadSkinOutput(GfxDeviceGLES& device, VertexBuffer* out, int count)
{
    std::vector<float> result(size_t(count) * 3, -1.0f);
    ApiGLES& api = device.GetApi();
    api.BindArrayBuffer(static_cast<VertexBufferGLES*>(out)->GetName());
    if (const void* mapped = api.glMapBufferRange(GL_ARRAY_BUFFER, 0, count * 12, GL_MAP_READ_BIT))
    {
        std::memcpy(result.data(), mapped, result.size() * 4);
        api.glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    return result;
}
}

TEST_F(GLESDeviceTest, GpuSkinningRequestsWaitForOneThatExecutesAndShareAProgram)
{
    GPUSkinPoseBuffer* poses = m_Device->CreateGPUSkinPoseBuffer();
    std::vector<Matrix4x4f> bones(2, Matrix4x4f(Matrix4x4f::kIdentity));
    bones[1].SetPosition(Vector3f(10, 20, 30));
    m_Device->UpdateSkinPoseBuffer(poses, bones.data(), 2);
    const std::vector<float> positions = {1, 2, 3};
    const std::vector<float> zeros = {0, 0, 0};
    const uint32_t bone = 1;
    VertexBuffer* source = m_Device->CreateVertexBuffer();
    m_Device->UpdateVertexBuffer(source, 0, 0, 12, positions.data(), 0);
    VertexBuffer* skin = m_Device->CreateVertexBuffer();
    m_Device->UpdateVertexBuffer(skin, 0, 0, 4, &bone, 0);
    VertexBuffer* outs[3];
    for (VertexBuffer*& out : outs)
    {
        out = m_Device->CreateVertexBuffer();
        m_Device->UpdateVertexBuffer(out, 2, 0, 12, zeros.data(), 0);
    }
    const int draws = m_Device->GetFrameStats().drawCalls;
    m_Device->SkinOnGPU(VertexStreamSource{source, 12}, skin, poses, outs[0], 1, 1, 1, false);
    m_Device->SkinOnGPU(VertexStreamSource{source, 12}, skin, poses, outs[2], 1, 1, 1, false);
    ASSERT_NE(m_Device->GetSkinning(), nullptr);
    EXPECT_EQ(m_Device->GetSkinning()->GetQueuedCount(), 2u);
    EXPECT_EQ(ReadSkinOutput(*m_Device, outs[0], 1), zeros);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, draws);
    // A queued job whose output goes away is dropped, not run into a dead buffer.
    m_Device->DeleteVertexBuffer(outs[2]);
    EXPECT_EQ(m_Device->GetSkinning()->GetQueuedCount(), 1u);
    m_Device->SkinOnGPU(VertexStreamSource{source, 12}, skin, poses, outs[1], 1, 1, 1, true);
    EXPECT_EQ(m_Device->GetSkinning()->GetQueuedCount(), 0u);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, draws + 2);
    const std::vector<float> moved = {11, 22, 33};
    EXPECT_EQ(ReadSkinOutput(*m_Device, outs[0], 1), moved);
    EXPECT_EQ(ReadSkinOutput(*m_Device, outs[1], 1), moved);
    EXPECT_EQ(m_Device->GetSkinning()->GetProgramCount(), 1u);
    EXPECT_FALSE(m_Device->GetApi().glIsEnabled(GL_RASTERIZER_DISCARD));

    // Likewise a job whose pose buffer is deleted before the batch runs.
    m_Device->SkinOnGPU(VertexStreamSource{source, 12}, skin, poses, outs[0], 1, 1, 1, false);
    m_Device->DeleteGPUSkinPoseBuffer(poses);
    EXPECT_EQ(m_Device->GetSkinning()->GetQueuedCount(), 0u);
    m_Device->DeleteVertexBuffer(source);
    m_Device->DeleteVertexBuffer(skin);
    m_Device->DeleteVertexBuffer(outs[0]);
    m_Device->DeleteVertexBuffer(outs[1]);
}

namespace
{
int gUploadFinishes = 0;
decltype(&::glFinish) gUploadRealFinish = nullptr;
void UploadCountFinish()
{
    ++gUploadFinishes;
    gUploadRealFinish();
}
}

TEST_F(GLESDeviceTest, TheUploadWorkaroundFinishesOnceBeforeTheFramesFirstUpload)
{
    GraphicsCaps saved = gGraphicsCaps;
    ApiGLES& api = m_Device->GetApi();
    gUploadRealFinish = api.glFinish;
    api.glFinish = UploadCountFinish;
    gUploadFinishes = 0;
    const uint8_t texels[4] = {255, 0, 0, 255};
    const TextureID texture = m_Device->CreateTextureID();
    const struct
    {
        bool workaround;
        int finishes;
    } cases[] = {{false, 0}, {true, 1}, {true, 1}}; // per frame: none without the workaround, else one
    for (const auto& c : cases)
    {
        gGraphicsCaps.gles.finishBeforeFirstUpload = c.workaround;
        gUploadFinishes = 0;
        m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 1, 1, 4, 1, 0, 0, 0);
        m_Device->UploadTextureSubData2D(texture, texels, sizeof(texels), 0, 0, 0, 1, 1, 4, 0);
        m_Device->UploadTexture2D(m_Device->CreateTextureID(), kTexDim2D, texels, sizeof(texels), 1, 1, 4, 1, 0, 0, 0);
        EXPECT_EQ(gUploadFinishes, c.finishes);
        m_Device->EndFrame();
        m_Device->BeginFrame();
    }
    api.glFinish = gUploadRealFinish;
    gGraphicsCaps = saved;
}

// Horizontal stripes one texel high, squeezed eight times across and drawn one texel per pixel down: the
// usual mip choice averages them to grey, anisotropic filtering keeps them apart.
TEST_F(GLESDeviceTest, AnisotropyKeepsSqueezedStripesApart)
{
    ASSERT_TRUE(gGraphicsCaps.hasAnisoFilter);
    EXPECT_GE(gGraphicsCaps.maxAnisoLevel, 16);
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kTextured, output);
    ASSERT_NE(program, nullptr);

    // 64 x 64 with its whole chain: level 0 striped, the smaller levels the stripes' average.
    std::vector<uint8_t> texels;
    for (int size = 64; size >= 1; size /= 2)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t v = size == 64 ? uint8_t((y & 1) ? 255 : 0) : uint8_t(128);
                texels.insert(texels.end(), {v, v, v, 255});
            }
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int64_t(texels.size()), 64, 64, 4, 7, 0, 0, 0);

    // The contrast between two neighbouring rows at each level; 0 asks for nothing and keeps the last level.
    const int levels[] = {1, 16, 0, 1};
    int contrast[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        m_Device->SetTextureParams(texture, kTexDim2D, 2, 0, levels[i], 0.0f, true, 0);
        m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        BindTexturedProgram(program, output, texture);
        m_Device->ImmediateBegin(kPrimitiveQuads, output.GetChannelAssigns());
        m_Device->ImmediateTexCoordAll(0, 0, 0);
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateTexCoordAll(8, 0, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateTexCoordAll(8, 0.5f, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateTexCoordAll(0, 0.5f, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
        contrast[i] = int(Pixel(kWidth / 2, 11) & 0xFF) - int(Pixel(kWidth / 2, 10) & 0xFF);
    }
    EXPECT_LT(std::abs(contrast[0]), 8) << "one sample per pixel from the averaged level";
    EXPECT_GT(contrast[1], contrast[0] + 40) << "sixteen samples along the squeezed direction";
    EXPECT_EQ(contrast[2], contrast[1]);
    EXPECT_EQ(contrast[3], contrast[0]);
    m_Device->DeleteTexture(texture);
    m_Device->DestroyGpuProgram(program);
}

// Every row of the capability record on this driver (Mesa's software rasteriser, GL ES 3.2 at the
// extension-pack level, no arguments), each against the value its rule gives.
TEST_F(GLESDeviceTest, EveryCapabilityRowFollowsItsRule)
{
    const GraphicsCaps& c = gGraphicsCaps;
    const GraphicsCapsGLES& g = c.gles;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const int64_t memory = int64_t(pages) * pageSize / (1024 * 1024);
    int64_t rounded = 1;
    while (rounded < memory)
        rounded <<= 1;
    GLint combinedUnits = 0, textureSize = 0, cubeSize = 0, renderbufferSize = 0, uniformBindings = 0, storageBindings = 0,
          counterBindings = 0, blockSize = 0, vertexUniforms = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combinedUnits);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &cubeSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &uniformBindings);
    glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &storageBindings);
    glGetIntegerv(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, &counterBindings);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &vertexUniforms);
    const struct
    {
        const char* row;
        double value, expected;
    } rows[] = {
        {"level (extension pack)", double(g.level), double(kGfxLevelES31AEP)},
        {"vendorID", double(c.vendorID), 0},
        {"rendererID", double(c.rendererID), 0},
        {"shaderLevel", double(c.shaderLevel), 50},
        {"defaultVertexChannelMask", double(c.defaultVertexChannelMask), 4},
        {"videoMemoryMB", double(c.videoMemoryMB), double(rounded >> 2)},
        {"usesOpenGLTextureCoords", double(c.usesOpenGLTextureCoords), 1},
        {"usesHalfTexelOffset", double(c.usesHalfTexelOffset), 0},
        {"maxAnisoLevel", double(c.maxAnisoLevel), 16},
        {"maxTexUnits", double(c.maxTexUnits), double(std::min(combinedUnits, 32))},
        {"maxTexImageUnits", double(c.maxTexImageUnits), double(c.maxTexUnits)},
        {"maxTexCoords", double(c.maxTexCoords), double(c.maxTexUnits)},
        {"maxTextureSize", double(c.maxTextureSize), double(textureSize)},
        {"maxCubeMapSize", double(c.maxCubeMapSize), double(cubeSize)},
        {"maxRenderTextureSize", double(c.maxRenderTextureSize), double(std::min(renderbufferSize, textureSize))},
        {"maxMRTs", double(c.maxMRTs), 8},
        {"hasDeferredShadingHDR", double(c.hasDeferredShadingHDR), 1},
        {"hasAnisoFilter", double(c.hasAnisoFilter), 1},
        {"hasMipLevelBias", double(c.hasMipLevelBias), 0},
        {"hasMipMaxLevel", double(c.hasMipMaxLevel), 1},
        {"hasStereoscopic3D", double(c.hasStereoscopic3D), 0},
        {"hasMultiSample", double(c.hasMultiSample), 1},
        {"disallowsForwardMSAA", double(c.disallowsForwardMSAA), 0},
        {"hasFullBlendFactorSet", double(c.hasFullBlendFactorSet), 1},
        {"hasSeparateAlphaBlend", double(c.hasSeparateAlphaBlend), 1},
        {"hasBlendSub", double(c.hasBlendSub), 1},
        {"hasBlendMinMax", double(c.hasBlendMinMax), 1},
        {"hasBlendLogicOps", double(c.hasBlendLogicOps), 0},
        {"hasBlendAdvanced", double(c.hasBlendAdvanced), 1},
        {"hasBlendAdvancedCoherent", double(c.hasBlendAdvancedCoherent), 1},
        {"hasS3TCCompression", double(c.hasS3TCCompression), 1},
        {"hasTimerQuery (disjoint timer queries)", double(c.hasTimerQuery), 1},
        {"hasAutoMipMapGeneration", double(c.hasAutoMipMapGeneration), 1},
        {"isOpenGLES", double(c.isOpenGLES), 1},
        {"isOpenGLES2", double(c.isOpenGLES2), 0},
        {"hasNativeQuad", double(c.hasNativeQuad), 0},
        {"has3DTextures", double(c.has3DTextures), 1},
        {"hasMultisampledTextureTarget", double(c.hasMultisampledTextureTarget), 0},
        {"npotSupport", double(c.npotSupport), 2},
        {"npotRenderTextureSupport", double(c.npotRenderTextureSupport), 2},
        {"npotRoundsUpToPowerOfTwo", double(c.npotRoundsUpToPowerOfTwo), 0},
        {"hasSRGBReadWrite", double(c.hasSRGBReadWrite), 0},
        {"hasComputeShaders", double(c.hasComputeShaders), 1},
        {"hasInstancing", double(c.hasInstancing), 1},
        {"clearsWithDeviceAlways", double(c.clearsWithDeviceAlways), 0},
        {"hasRenderToTexture", double(c.hasRenderToTexture), 1},
        {"hasRenderToCubemap", double(c.hasRenderToCubemap), 1},
        {"hasRenderTo3DTexture", double(c.hasRenderTo3DTexture), 1},
        {"hasStencil", double(c.hasStencil), 1},
        {"hasNativeShadowMaps", double(c.hasNativeShadowMaps), 1},
        {"hasStencilInDepthTexture", double(c.hasStencilInDepthTexture), 1},
        {"hasDepthTexture", double(c.hasDepthTexture), 1},
        {"hasDepthStencilTexture", double(c.hasDepthStencilTexture), 1},
        {"hasShadowMapTextureFormat", double(c.hasShadowMapTextureFormat), 1},
        {"isDesktopClass", double(c.isDesktopClass), 0},
        {"usesLoadStoreActions", double(c.usesLoadStoreActions), 1},
        {"prefersTiledRendering", double(c.prefersTiledRendering), 1},
        {"hasTwoSidedStencil", double(c.hasTwoSidedStencil), 1},
        {"hasDesktopRenderFeatures", double(c.hasDesktopRenderFeatures), 0},
        {"hasTransformFeedback", double(c.hasTransformFeedback), 1},
        {"hasVertexHalfFloat", double(c.hasVertexHalfFloat), 1},
        {"hasGrabPass", double(c.hasGrabPass), 1},
        {"usesDynamicVBOForImmediate", double(c.usesDynamicVBOForImmediate), 0},
        {"usesHighImmediateSlots", double(c.usesHighImmediateSlots), 0},
        {"hasLegacyDeferredPath", double(c.hasLegacyDeferredPath), 1},
        {"hasDeferredShadingPath", double(c.hasDeferredShadingPath), 0},
        {"hasSparseTextures", double(c.hasSparseTextures), 0},
        {"blitDisablesSRGBWrite", double(c.blitDisablesSRGBWrite), 0},
        {"srgbWriteFollowsTargets", double(c.srgbWriteFollowsTargets), 0},
        // The OpenGL tail.
        {"forceClamped", double(g.forceClamped), 0},
        {"maxVertexAttribs", double(g.maxVertexAttribs), 11},
        {"maxSamples", double(g.maxSamples), 4},
        {"hasVertexTextures", double(g.hasVertexTextures), 1},
        {"maxUniformBufferBindings", double(g.maxUniformBufferBindings), double(std::min(uniformBindings, 64))},
        {"maxTransformFeedbackBuffers", double(g.maxTransformFeedbackBuffers), 1},
        {"maxShaderStorageBufferBindings", double(g.maxShaderStorageBufferBindings), double(std::min(storageBindings, 24))},
        {"maxAtomicCounterBufferBindings", double(g.maxAtomicCounterBufferBindings), double(std::min(counterBindings, 8))},
        {"maxUniformBlockSize", double(g.maxUniformBlockSize), double(blockSize)},
        {"maxVertexUniforms", double(g.maxVertexUniforms), double(vertexUniforms)},
        {"esVersion", double(g.esVersion), 3},
        {"directStateAccess", double(g.directStateAccess), 0},
        {"defaultRenderTextureFormat", double(c.defaultRenderTextureFormat), 0},
        {"maxSamplesQuery", double(g.maxSamplesQuery), double(GL_MAX_SAMPLES)},
        {"halfFloatType", double(g.halfFloatType), double(GL_HALF_FLOAT)},
        {"srgbAlphaFormat", double(g.srgbAlphaFormat), double(GL_SRGB8_ALPHA8)},
        {"uploadBufferTarget", double(g.uploadBufferTarget), 2},
        {"isPowerVR", double(g.isPowerVR), 1},
        {"isMali", double(g.isMali), 0},
        {"isAdreno", double(g.isAdreno), 0},
        {"isTegra", double(g.isTegra), 0},
        {"isIntel", double(g.isIntel), 0},
        {"isAMD", double(g.isAMD), 0},
        {"isVivante", double(g.isVivante), 0},
        {"discardOnDontCareLoad", double(g.discardOnDontCareLoad), 0},
        {"clearOnDontCareLoad", double(g.clearOnDontCareLoad), 1},
        {"hasSRGB", double(g.hasSRGB), 1},
        {"hasSRGBDecode", double(g.hasSRGBDecode), 1},
        {"hasSRGBCompressedFormats", double(g.hasSRGBCompressedFormats), 1},
        {"hasPVRTCSRGB", double(g.hasPVRTCSRGB), 0},
        {"hasES2Compatibility", double(g.hasES2Compatibility), 0},
        {"hasES3Compatibility", double(g.hasES3Compatibility), 0},
        {"hasES31Compatibility", double(g.hasES31Compatibility), 0},
        {"programBinaryRetrievableHint", double(g.programBinaryRetrievableHint), 0},
        {"hasGeometryShader", double(g.hasGeometryShader), 1},
        {"hasTessellationShader", double(g.hasTessellationShader), 1},
        {"hasUniformBuffer", double(g.hasUniformBuffer), 1},
        {"useUniformBufferForSkinning", double(g.useUniformBufferForSkinning), 1},
        {"hasKHRDebug", double(g.hasKHRDebug), 0},
        {"hasDebugOutput", double(g.hasDebugOutput), 0},
        {"hasDebugGroups", double(g.hasDebugGroups), 0},
        // The extension is listed but its entry points are not among the process's own symbols.
        {"hasDebugLabel", double(g.hasDebugLabel), 1},
        {"hasFramebufferBlit", double(g.hasFramebufferBlit), 1},
        {"hasSeparateReadDrawFramebuffers", double(g.hasSeparateReadDrawFramebuffers), 1},
        {"hasMultisampleBlitScaled", double(g.hasMultisampleBlitScaled), 0},
        {"hasInvalidateFramebuffer", double(g.hasInvalidateFramebuffer), 1},
        {"hasDrawBuffers", double(g.hasDrawBuffers), 1},
        {"needsDrawBufferNone", double(g.needsDrawBufferNone), 0},
        {"hasDepth24", double(g.hasDepth24), 1},
        {"bgraMode", double(g.bgraMode), 2},
        {"hasTextureStorage", double(g.hasTextureStorage), 1},
        {"isNotDesktop", double(g.isNotDesktop), 1},
        {"hasHalfFloatLinearFilter", double(c.hasHalfFloatLinearFilter), 1},
        {"hasFloatLinearFilter", double(c.hasFloatLinearFilter), 1},
        {"hasMultisampleTexture", double(g.hasMultisampleTexture), 1},
        {"hasTextureBaseLevel", double(g.hasTextureBaseLevel), 1},
        {"usesDesktopGLContext", double(g.usesDesktopGLContext), 0},
        {"hasES2TextureStorage", double(g.hasES2TextureStorage), 0},
        {"hasSamplerObjects", double(g.hasSamplerObjects), 1},
        {"hasMapBuffer", double(g.hasMapBuffer), 1},
        {"hasMapBufferRange", double(g.hasMapBufferRange), 1},
        {"hasQueryBufferObject", double(g.hasQueryBufferObject), 0},
        {"hasCopyBuffer", double(g.hasCopyBuffer), 1},
        {"hasIndirectParameters", double(g.hasIndirectParameters), 0},
        {"hasVertexArrayObject", double(g.hasVertexArrayObject), 1},
        {"hasDrawIndirect", double(g.hasDrawIndirect), 1},
        {"hasMultiDrawIndirect", double(g.hasMultiDrawIndirect), 0},
        {"hasDrawBaseVertex", double(g.hasDrawBaseVertex), 1},
        {"hasStencilTexturing", double(g.hasStencilTexturing), 1},
        {"rebindCurrentProgram", double(g.rebindCurrentProgram), 0},
        {"prefersHighpFloatInFragment", double(g.prefersHighpFloatInFragment), 1},
        {"unbindBufferAfterUpdate", double(g.unbindBufferAfterUpdate), 0},
        {"finishBeforeFirstUpload", double(g.finishBeforeFirstUpload), 0},
        {"blendInsteadOfColorMask", double(g.blendInsteadOfColorMask), 0},
        {"etcAvoidsTextureStorage", double(g.etcAvoidsTextureStorage), 0},
        {"useOwnBufferTarget", double(g.useOwnBufferTarget), 0},
        {"applyRenderTargetsAtOnce", double(g.applyRenderTargetsAtOnce), 0},
        {"hasPolygonMode", double(g.hasPolygonMode), 0},
        {"hasClearDepthf", double(g.hasClearDepthf), 1},
        {"hasDisjointTimerQuery", double(g.hasDisjointTimerQuery), 1},
        {"hasImplementationColorRead", double(g.hasImplementationColorRead), 1},
        {"hasInternalFormatQuery", double(g.hasInternalFormatQuery), 0},
        {"hasDepthNonLinear", double(g.hasDepthNonLinear), 0},
        {"hasCoverageSample", double(g.hasCoverageSample), 0},
        {"hasRenderToMipLevels", double(c.hasRenderToMipLevels), 1},
        {"majorVersion", double(g.majorVersion), 3},
        {"minorVersion", double(g.minorVersion), 2},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.value, r.expected) << r.row;
    EXPECT_EQ(c.programKinds, "gles3 ");
    EXPECT_EQ(c.driverLibraryString, "Mesa 22.3.6");
    EXPECT_EQ(c.fixedVersionString, c.driverVersionString);
}
