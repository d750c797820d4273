#pragma once
// Skinning on the GPU by transform feedback: a generated vertex shader blends up to four bone
// matrices per vertex and writes position, normal and tangent into an output vertex buffer with
// rasterisation off. The bone matrices live in a pose buffer kept as uniforms, in a pooled uniform
// buffer or as a float texture.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Memory/StlAllocator.h"

class DataBufferGLES;

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    enum Kind
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TransformFeedbackSkinPoseBuffer(ApiGLES& api) : m_Api(api) {}
    ~TransformFeedbackSkinPoseBuffer() override;

    int GetBoneCount() const override { return m_BoneCount; }
    int GetKind() const { return m_Kind; }
    // The pooled buffer that holds the poses now (uniform-buffer kind), null otherwise.
    const DataBufferGLES* GetUniformBuffer() const { return m_UniformBuffer; }
    // The height of the texture that holds the poses now (texture kind), 0 otherwise.
    int GetTextureHeight() const { return m_Kind == kTexture ? m_Heights[m_Current] : 0; }

    void Update(const Matrix4x4f* poses, int boneCount);
    void Bind(GLint location);
    void AfterDraw();

private:
    void RemakeCurrentTexture();

    void ReleaseTextures();
    void ReleaseUniformBuffer();

    ApiGLES& m_Api;
    DataBufferGLES* m_UniformBuffer = nullptr;
    int m_BoneCount = 0;
    int m_Kind = -1;
    std::vector<float> m_Data;
    GLuint m_Textures[3] = {};
    int m_Heights[3] = {};
    int m_Current = 0;
    int m_Rows = 0;
};

class VertexBuffer;
struct VertexBufferUsageMapperGLES;
template<class Base, class UsageMapper>
class DrawBufferGLES;
using VertexBufferGLES = DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;

class SkinningGLES
{
public:
    explicit SkinningGLES(ApiGLES& api) : m_Api(api) {}
    ~SkinningGLES() { Release(); }

    // What a batch of skinning draws did.
    struct BatchResult
    {
        int jobs = 0;
        int64_t vertices = 0;
    };

    // Queues the skinning of vertexCount vertices of the source stream into the destination buffer;
    // false when no program can be made for the layout (the request is dropped).
    bool Queue(const VertexStreamSource& source, VertexBufferGLES* skinStream, TransformFeedbackSkinPoseBuffer& poses,
               VertexBufferGLES* destination, int vertexCount, int bonesPerVertex, uint32_t channels);
    // Runs every queued job, grouped by program, with rasterisation off once for the batch.
    BatchResult Execute();
    size_t GetQueuedCount() const { return m_Jobs.size(); }
    // Drops queued jobs that read or write a buffer, or use a pose buffer, that is going away.
    void Forget(const void* bufferOrPoses);
    // Deletes the generated programs and drops queued jobs (device destruction, resource reloads).
    void Release();
    size_t GetProgramCount() const { return m_Programs.size(); }

private:
    struct Entry
    {
        uint64_t key = 0;
        GLuint program = 0;
        GLuint vertexShader = 0;
        GLint location = -1;
    };
    struct Job
    {
        GLint location = -1;
        const VertexBufferGLES* source = nullptr;
        int sourceStride = 0;
        const VertexBufferGLES* skin = nullptr;
        VertexBufferGLES* destination = nullptr;
        TransformFeedbackSkinPoseBuffer* poses = nullptr;
        int vertexCount = 0;
        int bonesPerVertex = 0;
        uint32_t channels = 0;
    };
    const Entry* FindOrCreate(int bonesPerVertex, uint32_t channels, int boneCount, int kind);
    void Run(GLuint program, const Job& job);

    ApiGLES& m_Api;
    GLuint m_FragmentShader = 0;
    std::vector<Entry> m_Programs;
    // Jobs by program, in request order within a program.
    std::multimap<GLuint, Job, std::less<GLuint>, stl_allocator<std::pair<const GLuint, Job>, kMemGfxDevice>> m_Jobs;
};
