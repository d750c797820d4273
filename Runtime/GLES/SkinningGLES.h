#pragma once
// Skinning on the GPU by transform feedback: a generated vertex shader blends up to four bone
// matrices per vertex and writes position, normal and tangent into an output vertex buffer with
// rasterisation off. The bone matrices live in a pose buffer kept as uniforms or as a float texture.

#include <cstdint>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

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
    // The height of the texture that holds the poses now (texture kind), 0 otherwise.
    int GetTextureHeight() const { return m_Kind == kTexture ? m_Heights[m_Current] : 0; }

    void Update(const Matrix4x4f* poses, int boneCount);
    void Bind(GLint location);
    void AfterDraw();

private:
    void ReleaseTextures();
    void ReleaseUniformBuffer();

    ApiGLES& m_Api;
    GLuint m_UniformBuffer = 0;
    int m_BoneCount = 0;
    int m_Kind = -1;
    std::vector<float> m_Data;
    GLuint m_Textures[3] = {};
    int m_Heights[3] = {};
    int m_Current = 0;
    int m_Rows = 0;
};

class SkinningGLES
{
public:
    explicit SkinningGLES(ApiGLES& api) : m_Api(api) {}
    ~SkinningGLES() { Release(); }

    // Skins vertexCount vertices of the source stream into the destination buffer's storage; false
    // when no program can be made for the layout.
    bool Skin(const VertexStreamSource& source, GLuint skinBuffer, TransformFeedbackSkinPoseBuffer& poses,
              GLuint destination, int vertexCount, int bonesPerVertex, uint32_t channels);
    // Deletes the generated programs (device destruction, resource reloads).
    void Release();

private:
    struct Entry
    {
        uint64_t key = 0;
        GLuint program = 0;
        GLuint vertexShader = 0;
        GLint location = -1;
    };
    const Entry* FindOrCreate(int bonesPerVertex, uint32_t channels, int boneCount, int kind);

    ApiGLES& m_Api;
    GLuint m_FragmentShader = 0;
    std::vector<Entry> m_Programs;
};
