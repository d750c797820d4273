#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/GLES/GpuProgramGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
int gUniform4Calls = 0;
decltype(&::glUniform4fv) gRealUniform4fv = nullptr;
void CountingUniform4fv(GLint l, GLsizei n, const GLfloat* v)
{
    ++gUniform4Calls;
    gRealUniform4fv(l, n, v);
}
int gUniform1iCalls = 0;
GLint gLastInt = 0;
decltype(&::glUniform1iv) gRealUniform1iv = nullptr;
void CountingUniform1iv(GLint l, GLsizei n, const GLint* v)
{
    ++gUniform1iCalls;
    gLastInt = v[0];
    gRealUniform1iv(l, n, v);
}
}

TEST_F(GLESDeviceTest, ProgramKindsFollowTheDeviceLevel)
{
    LogCapture capture;
    CreateGpuProgramOutput output;
    const int level = m_Device->GetDeviceLevel();
    struct Case
    {
        const char* text;
        bool usable;
    };
    const Case cases[] = {
        {"!!GLES void", true},
        {"!!GLES3 void", true},
        {"!!GLES31 void", level >= 3},
        {"!!GLES31AEP void", level == 4},
        {"!!GL3x void", false},
        {"metal_fs void", false},
        {"ps_5_0 void", false},
        {"!!error", false},
        {"hello", true}, // unknown kinds count as usable
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGpuProgramUnsupported(c.text), !c.usable) << c.text;

    EXPECT_EQ(m_Device->CreateGpuProgram("metal_fs void", output), nullptr);
    EXPECT_EQ(capture.Size(), 0u) << "an unusable kind is not an error";
    EXPECT_EQ(m_Device->CreateGpuProgram("", output), nullptr);
    EXPECT_TRUE(capture.Contains("GpuProgram creation error: empty shader string"));
    EXPECT_EQ(m_Device->CreateGpuProgram("abc", output), nullptr);
    EXPECT_TRUE(capture.Contains("Failed to create a shader variant (starts with 'abc'). You probably have precompiled shader asset from an old Zorvo version."));
    EXPECT_EQ(m_Device->CreateGpuProgram("!!error", output), nullptr);
    EXPECT_TRUE(capture.Contains("Shader had programs with errors, disabling subshader\n"));
}

TEST_F(GLESDeviceTest, AFailedCompileLeavesTheProgramUnsupported)
{
    LogCapture capture;
    CreateGpuProgramOutput output;
    output.m_ShaderName = "Broken";
    GpuProgram* program = m_Device->CreateGpuProgram("!!GLES3#ifdef VERTEX\n#version 300 es\nvoid main() { nonsense; }\n#endif\n"
                                                     "#ifdef FRAGMENT\n#version 300 es\nvoid main() {}\n#endif\n",
                                                     output);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_NE(capture.ConsoleText().find("Note: Creation of internal variant of shader 'Broken' failed.\n"), std::string::npos);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, UniformCacheSkipsUnchangedValuesAndTruncatesIntegers)
{
    const char* const kText =
        "!!GLES3#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\nuniform highp vec4 _A;\n"
        "uniform highp vec4 _Arr[3];\nvoid main() { gl_Position = in_POSITION0 + _A + _Arr[0] + _Arr[2]; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nuniform mediump int _Count;\nout mediump vec4 c;\n"
        "void main() { c = vec4(float(_Count)); }\n#endif\n";
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(m_Device->CreateGpuProgram(kText, output));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // The array adds its base name with no components and one parameter per element.
    const GpuProgramParameters& params = *output.GetParams();
    EXPECT_NE(params.FindValueParam(GetGpuPropertyID("_Arr"), nullptr), nullptr);
    EXPECT_EQ(params.FindValueParam(GetGpuPropertyID("_Arr"), nullptr)->columns, 0);
    ASSERT_NE(params.FindValueParam(GetGpuPropertyID("_Arr2"), nullptr), nullptr);
    const int location = params.FindValueParam(GetGpuPropertyID("_A"), nullptr)->index;
    const int arrayLocation = params.FindValueParam(GetGpuPropertyID("_Arr2"), nullptr)->index;

    ApiGLES& api = m_Device->GetApi();
    gRealUniform4fv = api.glUniform4fv;
    api.glUniform4fv = CountingUniform4fv;
    gUniform4Calls = 0;
    api.BindProgram(program->GetGLProgram());
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {1, 2, 3, 5};
    program->SetUniform(location, 4, false, a);
    program->SetUniform(location, 4, false, a);
    EXPECT_EQ(gUniform4Calls, 1);
    program->SetUniform(location, 4, false, b);
    program->SetUniform(location, 4, false, a);
    EXPECT_EQ(gUniform4Calls, 3);
    // A location past the cache goes straight to GL every time.
    program->SetUniform(arrayLocation + 1000, 4, false, a);
    program->SetUniform(arrayLocation + 1000, 4, false, a);
    EXPECT_EQ(gUniform4Calls, 5);
    api.glUniform4fv = gRealUniform4fv;

    gRealUniform1iv = api.glUniform1iv;
    api.glUniform1iv = CountingUniform1iv;
    const int countLocation = params.FindValueParam(GetGpuPropertyID("_Count"), nullptr)->index;
    const float positive = 2.9f, negative = -2.9f;
    program->SetUniform(countLocation, 1, true, &positive);
    EXPECT_EQ(gLastInt, 2);
    program->SetUniform(countLocation, 1, true, &negative);
    EXPECT_EQ(gLastInt, -2);
    api.glUniform1iv = gRealUniform1iv;
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, AttributesBindTheirChannelsAndATangentNeedsTwoMentions)
{
    const char* const kText =
        "!!GLES3#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\nin highp vec4 in_COLOR0;\n"
        "in highp vec4 in_TANGENT0;\nout highp vec4 v;\n"
        "void main() { gl_Position = in_POSITION0; v = in_COLOR0 + in_TANGENT0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nin highp vec4 v;\nout mediump vec4 c;\nvoid main() { c = v; }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = m_Device->CreateGpuProgram(kText, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const Quillon::ChannelAssigns& ch = *output.GetChannelAssigns();
    EXPECT_EQ(ch.GetSourceForTarget(0), int(kShaderChannelVertex));
    EXPECT_EQ(ch.GetSourceForTarget(1), int(kShaderChannelColor));
    EXPECT_EQ(ch.GetSourceForTarget(6), int(kShaderChannelTangent)) << "the first free slot from 6";
    EXPECT_EQ(GLint(5), m_Device->GetApi().glGetAttribLocation(static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram(), "in_TANGENT0"));
    m_Device->DestroyGpuProgram(program);

    // A tangent slot whose location this GPU lacks is refused with the platform message.
    LogCapture capture;
    const int saved = gGraphicsCaps.gles.maxVertexAttribs;
    gGraphicsCaps.gles.maxVertexAttribs = 5;
    CreateGpuProgramOutput second;
    program = m_Device->CreateGpuProgram(kText, second);
    gGraphicsCaps.gles.maxVertexAttribs = saved;
    EXPECT_TRUE(capture.Contains("Shader uses too many vertex attributes for this platform"));
    EXPECT_EQ(second.GetChannelAssigns()->GetSourceForTarget(6), -1);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, TheThreadableDeviceRefusesMainThreadShaders)
{
    LogCapture capture;
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* buffers[kShaderStageCount] = {};
    m_Device->SetShadersMainThread(programs, params, buffers);
    EXPECT_TRUE(capture.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
    EXPECT_TRUE(m_Device->IsThreadable());
}

TEST_F(GLESDeviceTest, ComputeKernelsWriteBuffersThatReadBack)
{
    if (!gGraphicsCaps.gles.hasComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const std::string code = "#version 310 es\nlayout(local_size_x = 4) in;\n"
                             "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                             "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";
    ComputeProgramHandle program = MakeKernel(code);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, 8, 4, 0);
    ComputeResourceBinding binding = WrittenBuffer(buffer, 1);
    m_Device->UpdateComputeResources(1, &binding);
    m_Device->DispatchComputeProgram(program, 2, 1, 1);
    uint32_t values[8] = {};
    m_Device->GetComputeBufferData(buffer, values, sizeof(values));
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], i * 3 + 1) << i;
    m_Device->DestroyComputeBuffer(buffer);
    m_Device->DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);

    LogCapture capture;
    const std::string broken = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nope(); }\n";
    EXPECT_EQ(MakeKernel(broken), nullptr);
    EXPECT_NE(capture.ConsoleText().find("-------- GLSL error:\n\n"), std::string::npos);
}

TEST_F(GLESDeviceTest, RandomWriteTargetsRefuseIndicesOutsideZeroToSeven)
{
    LogCapture capture;
    for (int index : {-1, 8})
    {
        m_Device->SetRandomWriteTargetBuffer(index, 5);
        m_Device->SetRandomWriteTargetTexture(index, 5);
    }
    EXPECT_EQ(capture.Count("Random write target index out of bounds"), 4);
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    m_Device->SetRandomWriteTargetTexture(3, 12);
    EXPECT_TRUE(m_Device->HasActiveRandomWriteTarget());
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
}

TEST_F(GLESDeviceTest, UniformBlocksAreConstantBuffersFedFromTheValueBuffer)
{
    const char* const kBlockGLSL =
        "!!GLES3"
        "#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
        "void main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nlayout(std140) uniform Material { highp float _Unused; mediump vec4 _Color; };\n"
        "out mediump vec4 c;\nvoid main() { c = _Color + vec4(_Unused); }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kBlockGLSL, output);
    auto DrawBlockQuad = [this](CreateGpuProgramOutput& out) {
        m_Device->ImmediateBegin(kPrimitiveQuads, out.GetChannelAssigns());
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
    };
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& params = *output.GetParams();
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].size, 32);
    ASSERT_EQ(params.GetConstantBuffers()[0].values.size(), 2u);
    EXPECT_TRUE(params.GetValueParams().empty()) << "members are not loose uniforms";
    ConstantBufferSetGLES* set = m_Device->GetConstantBufferSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Count(), 1u) << "program creation registered the block";

    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    BindProgram(program, params, {{"_Color", {0, 1, 0, 1}}, {"_Unused", {0, 0, 0, 0}}});
    DrawBlockQuad(output);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    // The same values again leave the buffer as it is: no upload.
    const int uploads = set->GetUploadCount();
    BindProgram(program, params, {{"_Color", {0, 1, 0, 1}}, {"_Unused", {0, 0, 0, 0}}});
    DrawBlockQuad(output);
    EXPECT_EQ(set->GetUploadCount(), uploads);
    BindProgram(program, params, {{"_Color", {1, 0, 0, 1}}, {"_Unused", {0, 0, 0, 0}}});
    DrawBlockQuad(output);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(set->GetUploadCount(), uploads + 1);

    // The block's storage is a pooled constant buffer. A reload after a context loss gives it new
    // storage that is filled again before the next draw, and replaces the device's vertex array.
    const int blockName = params.GetConstantBuffers()[0].name;
    const DataBufferGLES* before = set->GetBuffer(blockName, 32);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetUsage(), kBufferUsageConstant);
    const GLuint oldName = before->GetName();
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    ASSERT_NE(vertexArray, 0);
    m_Device->ReloadResources();
    EXPECT_FALSE(glIsVertexArray(GLuint(vertexArray))) << "the old vertex array is deleted, not leaked";
    GLint newVertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &newVertexArray);
    EXPECT_NE(newVertexArray, 0);
    ASSERT_NE(set->GetBuffer(blockName, 32), nullptr);
    EXPECT_NE(set->GetBuffer(blockName, 32)->GetName(), oldName);
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    BindProgram(program, params, {{"_Color", {1, 0, 0, 1}}, {"_Unused", {0, 0, 0, 0}}});
    DrawBlockQuad(output);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu) << "the unchanged values reach the new storage";
    m_Device->DestroyGpuProgram(program);
}

namespace
{
// Position through the MVP; the pixel stage writes _Color. Both at the level the extra stages need.
const char* const kStagesVertexGLSL = "#ifdef VERTEX\n#version 320 es\nuniform highp mat4 glstate_matrix_mvp;\n"
                                      "in highp vec4 in_POSITION0;\n"
                                      "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n";
const char* const kStagesFragmentGLSL = "#ifdef FRAGMENT\n#version 320 es\nuniform mediump vec4 _Color;\n"
                                        "out mediump vec4 fragColor;\nvoid main() { fragColor = _Color; }\n#endif\n";
// Both extra stages move every vertex one unit to the right (half the width of clip space).
const char* const kShiftGeometryGLSL =
    "#ifdef GEOMETRY\n#version 320 es\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
    "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position + vec4(1.0, 0.0, 0.0, 0.0); "
    "EmitVertex(); } EndPrimitive(); }\n#endif\n";
const char* const kShiftTessellationGLSL =
    "#ifdef HULL\n#version 320 es\nlayout(vertices = 3) out;\n"
    "void main() { gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
    "  gl_TessLevelInner[0] = 2.0; gl_TessLevelOuter[0] = 2.0; gl_TessLevelOuter[1] = 2.0; gl_TessLevelOuter[2] = 2.0; }\n"
    "#endif\n"
    "#ifdef DOMAIN\n#version 320 es\nlayout(triangles, equal_spacing, ccw) in;\n"
    "void main() { gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +\n"
    "  gl_TessCoord.z * gl_in[2].gl_Position + vec4(1.0, 0.0, 0.0, 0.0); }\n#endif\n";

} // namespace

// A geometry stage and a tessellated patch each move a quad drawn over the left half into the right half.
TEST_F(GLESDeviceTest, GeometryAndTessellationStagesShapeWhatIsDrawn)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasGeometryShader);
    ASSERT_TRUE(gGraphicsCaps.gles.hasTessellationShader);
    const struct
    {
        const char* stages;
        bool geometry, tessellation;
    } cases[] = {{kShiftGeometryGLSL, true, false}, {kShiftTessellationGLSL, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.geometry ? "geometry" : "tessellation");
        CreateGpuProgramOutput output;
        GpuProgram* program =
            MakeProgram(std::string("!!GLES3") + kStagesVertexGLSL + kStagesFragmentGLSL + c.stages, output);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        const auto& stages = static_cast<GlslGpuProgramGLES*>(program)->GetStages();
        EXPECT_EQ(stages.hasGeometry, c.geometry);
        EXPECT_EQ(stages.hasHull, c.tessellation);
        EXPECT_EQ(stages.hasDomain, c.tessellation);
        EXPECT_EQ(stages.patchVertices, c.tessellation ? 3 : 0);
        EXPECT_EQ(stages.geometryInputTopology, int(kPrimitiveTriangles));

        UseClipSpaceDrawing();
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 0, 1);
        EXPECT_EQ(Pixel(2, 2), 0xFF000000u) << "nothing stays where the quad was drawn";
        EXPECT_EQ(Pixel(kWidth / 2 + 2, 2), 0xFF00FF00u);
        EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), 0xFF00FF00u);
        m_Device->DestroyGpuProgram(program);
    }
}

TEST_F(GLESDeviceTest, StagesTheDeviceCannotTakeFailTheProgram)
{
    LogCapture capture;
    CreateGpuProgramOutput output;
    output.m_ShaderName = "Adjacent";
    // Line adjacency is no input the engine has a topology for.
    const std::string adjacency = "#ifdef GEOMETRY\n#version 320 es\nlayout(lines_adjacency) in;\n"
                                  "layout(line_strip, max_vertices = 2) out;\n"
                                  "void main() { gl_Position = gl_in[1].gl_Position; EmitVertex(); "
                                  "gl_Position = gl_in[2].gl_Position; EmitVertex(); }\n#endif\n";
    GpuProgram* program = MakeProgram(std::string("!!GLES3") + kStagesVertexGLSL + kStagesFragmentGLSL + adjacency, output);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(capture.Contains("GLSL shader program has a geometry shader with unsupported primitive input type"));
    EXPECT_NE(capture.ConsoleText().find("Note: Creation of internal variant of shader 'Adjacent' failed.\n"),
              std::string::npos);
    m_Device->DestroyGpuProgram(program);

    // A hull section of two blanks is no stage: the program links without tessellation.
    CreateGpuProgramOutput blank;
    program = MakeProgram(std::string("!!GLES3") + kStagesVertexGLSL + kStagesFragmentGLSL + "#ifdef HULL\n \n#endif\n", blank);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_FALSE(static_cast<GlslGpuProgramGLES*>(program)->HasTessellation());
    m_Device->DestroyGpuProgram(program);
}
