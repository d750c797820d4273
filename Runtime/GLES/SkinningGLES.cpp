#include "Runtime/GLES/SkinningGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/GpuProgramGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool UniformsHold(int bones)
{
    return bones < (gGraphicsCaps.gles.maxVertexUniforms / 4 - 10) / 3;
}

bool UniformBufferHolds(int bones)
{
    return gGraphicsCaps.gles.useUniformBufferForSkinning && gGraphicsCaps.gles.maxUniformBlockSize / 48 >= bones;
}

// Whether a way of keeping poses still serves a bone count (a texture always does).
bool PoseKindSuits(int kind, int bones)
{
    if (kind == TransformFeedbackSkinPoseBuffer::kUniform)
        return UniformsHold(bones);
    if (kind == TransformFeedbackSkinPoseBuffer::kUniformBuffer)
        return UniformBufferHolds(bones);
    return kind == TransformFeedbackSkinPoseBuffer::kTexture;
}

// Plain uniforms while they hold the poses, then a uniform buffer where the device allows one that
// large, else a float texture.
int ChoosePoseKind(int bones)
{
    if (UniformsHold(bones))
        return TransformFeedbackSkinPoseBuffer::kUniform;
    if (UniformBufferHolds(bones))
        return TransformFeedbackSkinPoseBuffer::kUniformBuffer;
    return TransformFeedbackSkinPoseBuffer::kTexture;
}
}

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    ReleaseTextures();
    ReleaseUniformBuffer();
}

void TransformFeedbackSkinPoseBuffer::ReleaseUniformBuffer()
{
    if (m_UniformBuffer == nullptr)
        return;
    // The pool keeps the buffer while the GPU may still read it. Without a pool (the device is
    // gone) the buffer is simply freed.
    if (HasBufferPool() && &m_UniformBuffer->GetPool() == &GetBufferPool())
        DataBufferGLES::Release(m_UniformBuffer);
    else
        ZORVO_DELETE(m_UniformBuffer, kMemGfxDevice);
    m_UniformBuffer = nullptr;
}

void TransformFeedbackSkinPoseBuffer::ReleaseTextures()
{
    for (GLuint& t : m_Textures)
        if (t != 0)
            m_Api.DeleteTexture(t);
    for (int i = 0; i < 3; ++i)
    {
        m_Textures[i] = 0;
        m_Heights[i] = 0;
    }
}

void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* poses, int boneCount)
{
    if (poses == nullptr || boneCount <= 0)
        return;
    const int n = (boneCount + 7) / 8 * 8;
    if (n != m_BoneCount && m_Kind != -1 && !PoseKindSuits(m_Kind, n))
        m_Kind = -1;
    if (m_Kind == -1)
        m_Kind = ChoosePoseKind(n);
    m_BoneCount = n;
    if (m_Kind != kTexture)
        ReleaseTextures();
    if (m_Kind != kUniformBuffer)
        ReleaseUniformBuffer();
    m_Data.assign(size_t(n) * 12, 0.0f);
    for (int b = 0; b < std::min(n, boneCount); ++b)
    {
        const float* m = poses[b].GetPtr();
        float* out = &m_Data[size_t(b) * 12];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[row * 4 + column] = m[column * 4 + row];
    }
    if (m_Kind == kUniformBuffer)
    {
        // A fresh pooled buffer each update: the GPU may still read the previous poses.
        ReleaseUniformBuffer();
        const int32_t bytes = int32_t(m_Data.size() * sizeof(float));
        m_UniformBuffer = GetBufferPool().Acquire(bytes, kBufferUsageConstant);
        void* mapped = m_UniformBuffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        if (mapped != nullptr)
        {
            std::memcpy(mapped, m_Data.data(), size_t(bytes));
            m_UniformBuffer->Unmap();
        }
        else
            m_UniformBuffer->Upload(0, bytes, m_Data.data());
        return;
    }
    if (m_Kind != kTexture)
        return;
    m_Rows = n;
    GLuint& texture = m_Textures[m_Current];
    // A texture of any other height is made again: one too tall would misplace the rows the
    // shader samples, one too short would not hold them.
    if (texture == 0 || m_Heights[m_Current] != m_Rows)
        RemakeCurrentTexture();
    m_Api.BindTexture(0, texture, GL_TEXTURE_2D);
    m_Api.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, m_Data.data());
}

// The current texture made again three texels wide and m_Rows high, and left bound.
void TransformFeedbackSkinPoseBuffer::RemakeCurrentTexture()
{
    GLuint& texture = m_Textures[m_Current];
    if (texture != 0)
        m_Api.DeleteTexture(texture);
    m_Api.glGenTextures(1, &texture);
    m_Api.BindTexture(0, texture, GL_TEXTURE_2D);
    m_Api.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, 3, m_Rows);
    m_Api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_Api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_Heights[m_Current] = m_Rows;
}

void TransformFeedbackSkinPoseBuffer::Bind(GLint location)
{
    if (m_Kind == kUniform)
        m_Api.glUniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data());
    else if (m_Kind == kUniformBuffer)
        m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_UniformBuffer != nullptr ? m_UniformBuffer->GetName() : 0);
    else if (m_Kind == kTexture)
        m_Api.BindTexture(0, m_Textures[m_Current], GL_TEXTURE_2D);
}

void TransformFeedbackSkinPoseBuffer::AfterDraw()
{
    if (m_Kind == kUniformBuffer && m_UniformBuffer != nullptr)
        m_UniformBuffer->MarkUsed();
    if (m_Kind != kTexture)
        return;
    m_Api.BindTexture(0, 0, GL_TEXTURE_2D);
    // The next update writes the next texture, so the GPU may still read this one.
    const int next = (m_Current + 1) % 3;
    if (m_Heights[next] != m_Rows || m_Textures[next] == 0)
    {
        m_Current = next;
        if (!m_Data.empty())
        {
            RemakeCurrentTexture();
            m_Api.BindTexture(0, 0, GL_TEXTURE_2D);
        }
        return;
    }
    m_Current = next;
}

void SkinningGLES::Release()
{
    m_Jobs.clear();
    for (Entry& e : m_Programs)
    {
        m_Api.DeleteProgram(e.program);
        if (e.vertexShader != 0)
            m_Api.glDeleteShader(e.vertexShader);
    }
    m_Programs.clear();
    if (m_FragmentShader != 0)
        m_Api.glDeleteShader(m_FragmentShader);
    m_FragmentShader = 0;
}

const SkinningGLES::Entry* SkinningGLES::FindOrCreate(int B, uint32_t channels, int C, int K)
{
    const uint64_t key = uint64_t(B) | (uint64_t(channels & 0xFF) << 8) | (uint64_t(uint32_t(C)) << 16) | (uint64_t(K) << 48);
    for (const Entry& e : m_Programs)
        if (e.key == key)
            return &e;
    const bool normal = (channels & 2) != 0;
    const bool tangent = (channels & 0x80) != 0;
    std::string t = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(C) +
                    ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    // What the shader declares and writes for the normal and the tangent, when the vertices have them.
    auto addPerChannel = [&](const char* forNormal, const char* forTangent) {
        if (normal)
            t += forNormal;
        if (tangent)
            t += forTangent;
    };
    addPerChannel("layout(location=2) in vec3 in_normal;\n", "layout(location=3) in vec4 in_tangent;\n");
    if (B == 2)
        t += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (B == 4)
        t += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        t += "layout(location=4) in int in_boneIndices;\n";
    t += "out vec3 out_pos;\n";
    addPerChannel("out vec3 out_normal;\n", "out vec4 out_tangent;\n");
    t += "\n";
    if (K == TransformFeedbackSkinPoseBuffer::kTexture)
        t += "uniform highp sampler2D bones;\n";
    else if (K == TransformFeedbackSkinPoseBuffer::kUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else
        t += "uniform vec4 bones[max_bone_count*3];\n";
    t += "#define GET_MATRIX(idx) ";
    if (K == TransformFeedbackSkinPoseBuffer::kTexture)
        t += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else if (K == TransformFeedbackSkinPoseBuffer::kUniformBuffer)
        t += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else
        t += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (B == 2 || B == 4)
    {
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (B == 4)
        {
            t += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    addPerChannel("\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n",
                  "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n");
    t += "}\n";

    if (m_FragmentShader == 0)
    {
        m_FragmentShader = CreateShaderGLES(m_Api, GL_FRAGMENT_SHADER,
                                            "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");
        if (m_FragmentShader == 0)
        {
            ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return nullptr;
        }
    }
    Entry e;
    e.key = key;
    e.vertexShader = CreateShaderGLES(m_Api, GL_VERTEX_SHADER, t);
    if (e.vertexShader == 0)
    {
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    e.program = m_Api.glCreateProgram();
    m_Api.glAttachShader(e.program, e.vertexShader);
    m_Api.glAttachShader(e.program, m_FragmentShader);
    std::vector<const char*> varyings = {"out_pos"};
    if (normal)
        varyings.push_back("out_normal");
    if (tangent)
        varyings.push_back("out_tangent");
    m_Api.glTransformFeedbackVaryings(e.program, GLsizei(varyings.size()), varyings.data(), GL_INTERLEAVED_ATTRIBS);
    m_Api.glLinkProgram(e.program);
    GLint ok = 0;
    m_Api.glGetProgramiv(e.program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        m_Api.DeleteProgram(e.program);
        m_Api.glDeleteShader(e.vertexShader);
        return nullptr;
    }
    e.location = m_Api.glGetUniformLocation(e.program, "bones");
    if (K == TransformFeedbackSkinPoseBuffer::kUniformBuffer)
    {
        const GLuint block = m_Api.glGetUniformBlockIndex(e.program, "MtxBlock");
        if (block != GL_INVALID_INDEX)
            m_Api.glUniformBlockBinding(e.program, block, 0);
    }
    if (K == TransformFeedbackSkinPoseBuffer::kTexture)
    {
        m_Api.BindProgram(e.program);
        m_Api.glUniform1i(e.location, 0);
    }
    m_Programs.push_back(e);
    return &m_Programs.back();
}

bool SkinningGLES::Queue(const VertexStreamSource& source, VertexBufferGLES* skinStream, TransformFeedbackSkinPoseBuffer& poses,
                         VertexBufferGLES* destination, int vertexCount, int B, uint32_t channels)
{
    if (vertexCount <= 0 || poses.GetBoneCount() == 0 || source.buffer == nullptr || skinStream == nullptr || destination == nullptr)
        return false;
    const Entry* e = FindOrCreate(B, channels, poses.GetBoneCount(), poses.GetKind());
    if (e == nullptr)
        return false;
    Job job;
    job.location = e->location;
    job.source = static_cast<const VertexBufferGLES*>(source.buffer);
    job.sourceStride = source.stride;
    job.skin = skinStream;
    job.destination = destination;
    job.poses = &poses;
    job.vertexCount = vertexCount;
    job.bonesPerVertex = B;
    job.channels = channels;
    m_Jobs.emplace(e->program, job);
    return true;
}

void SkinningGLES::Forget(const void* bufferOrPoses)
{
    for (auto it = m_Jobs.begin(); it != m_Jobs.end();)
    {
        const Job& j = it->second;
        if (j.source == bufferOrPoses || j.skin == bufferOrPoses || j.destination == bufferOrPoses || j.poses == bufferOrPoses)
            it = m_Jobs.erase(it);
        else
            ++it;
    }
}

SkinningGLES::BatchResult SkinningGLES::Execute()
{
    BatchResult result;
    if (m_Jobs.empty())
        return result;
    m_Api.glEnable(GL_RASTERIZER_DISCARD);
    for (const auto& entry : m_Jobs)
    {
        Run(entry.first, entry.second);
        ++result.jobs;
        result.vertices += entry.second.vertexCount;
    }
    m_Jobs.clear();
    m_Api.glDisable(GL_RASTERIZER_DISCARD);
    if (gGraphicsCaps.gles.hasUniformBuffer)
        m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    m_Api.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    return result;
}

void SkinningGLES::Run(GLuint program, const Job& job)
{
    const int B = job.bonesPerVertex;
    const uint32_t channels = job.channels;
    const GLuint sourceName = job.source->GetName();
    const GLuint skinBuffer = job.skin->GetName();
    // The output gets a buffer the GPU is not still reading, with storage of the destination's size.
    job.destination->AcquireDataBuffer(int(job.destination->size));
    if (DataBufferGLES* output = job.destination->GetDataBuffer(); output != nullptr && !output->HasStorage())
        output->EnsureStorage(int(job.destination->size));
    job.source->MarkUsed();
    job.skin->MarkUsed();
    job.destination->MarkUsed();
    m_Api.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, job.destination->GetName());
    m_Api.BindProgram(program);
    job.poses->Bind(job.location);
    const bool normal = (channels & 2) != 0;
    const bool tangent = (channels & 0x80) != 0;
    uint32_t used = 0;
    auto attrib = [&](GLuint location, GLuint buffer, int kind, int components, GLenum type, int stride, intptr_t offset) {
        m_Api.SetVertexAttrib(location, buffer, kind, components, type, stride, offset);
        used |= 1u << location;
    };
    attrib(0, sourceName, 0, 3, GL_FLOAT, job.sourceStride, 0);
    if (normal)
        attrib(2, sourceName, 0, 3, GL_FLOAT, job.sourceStride, 12);
    if (tangent)
        attrib(3, sourceName, 0, 4, GL_FLOAT, job.sourceStride, normal ? 24 : 12);
    const int skinStride = B == 1 ? 4 : B == 2 ? 16 : B == 4 ? 32 : 1;
    attrib(4, skinBuffer, 2, B == 2 || B == 4 ? B : 1, GL_UNSIGNED_INT, skinStride, B == 2 ? 8 : B == 4 ? 16 : 0);
    if (B > 1)
        attrib(5, skinBuffer, 0, B == 2 || B == 4 ? B : 1, GL_FLOAT, skinStride, 0);
    const uint32_t stale = m_Api.GetEnabledAttribMask() & ~used;
    for (GLuint i = 0; i < ApiGLES::kMaxVertexAttribs; ++i)
        if (stale & (1u << i))
            m_Api.DisableVertexAttrib(i);
    m_Api.glBeginTransformFeedback(GL_POINTS);
    m_Api.glDrawArrays(GL_POINTS, 0, job.vertexCount);
    m_Api.glEndTransformFeedback();
    job.poses->AfterDraw();
}
