#pragma once
// The OpenGL ES device's GPU program: one linked GL program made from a combined GLSL text, with its
// attribute bindings, its uniforms read back into the program's parameters and a cache of the last
// value sent to each uniform location.

#include <string>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/GpuProgram.h"

class GfxDevice;
class MaterialPropertyBlock;

// The uniform buffers that hold shader constant buffers, one per (name, size): a CPU copy that
// values are written into and a GL buffer it is uploaded to when it changed.
class DataBufferGLES;

class ConstantBufferSetGLES
{
public:
    explicit ConstantBufferSetGLES(ApiGLES& api) : m_Api(api) {}
    ~ConstantBufferSetGLES();
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    static uint32_t Key(int name, int size) { return uint32_t(name) | (uint32_t(size) << 16); }
    // Creates the entry the first time the key is seen.
    void Register(int name, int size);
    // Writes bytes at an offset of the entry's copy; marks it changed when they differ.
    void Write(uint32_t key, int offset, const void* data, int size);
    // Uploads the entry when it changed and binds it at the bind point.
    void Bind(uint32_t key, GLuint bindPoint);
    size_t Count() const { return m_Keys.size(); }
    // The context died with the buffers' GL names: every entry takes new storage and is uploaded again.
    void OnContextLost();
    // The pooled buffer of an entry (null when the key is unknown).
    const DataBufferGLES* GetBuffer(int name, int size);
    // Uploads so far (the redundant-write rule is checked through it).
    int GetUploadCount() const { return m_Uploads; }

private:
    struct Entry
    {
        std::vector<uint8_t> copy;
        DataBufferGLES* buffer = nullptr;
        bool dirty = false;
    };
    Entry* Find(uint32_t key);
    ApiGLES& m_Api;
    std::vector<uint32_t> m_Keys;
    std::vector<Entry> m_Entries;
    int m_Uploads = 0;
};

// The storage blocks of a linked program with their bindings; a block's counter is the atomic counter
// named after it with "_counter" appended (binding of its counter buffer, byte offset there).
void ReflectStorageBuffersGLES(ApiGLES& api, GLuint program, std::vector<ComputeProgramReflection::Resource>& out);

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(ApiGLES& api, const std::string& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // The device applies GLSL programs itself (ApplyValues).
    const uint8_t* ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* valueBuffer) override { return valueBuffer; }

    // Binds the program and sends the values of a parameter buffer; texture bindings go to the device.
    void ApplyValues(GfxDevice& device, const GpuProgramParameters& params, const uint8_t* buffer);
    GLuint GetGLProgram() const { return m_Program; }
    // The counter the program declares for the storage buffer at a binding: false when it declares none.
    bool GetStorageCounter(int binding, int& counterBinding, int& counterOffset) const;
    // A renderer's per-object values over the current ones: textures by parameter name to the
    // device, vectors and 4 x 4 matrices by name to their uniforms; other shapes are ignored.
    void ApplyPropertyBlock(GfxDevice& device, const GpuProgramParameters& params, const MaterialPropertyBlock& block);

    // Sends one vector through the uniform cache: nothing when the location already holds it.
    void SetUniform(int location, int components, bool isInteger, const float* value);

    // What a linked program holds beyond its vertex and fragment stages.
    struct Stages
    {
        bool hasGeometry = false, hasHull = false, hasDomain = false;
        // Output vertices of the tessellation control stage: the patch size draws use.
        int patchVertices = 0;
        // The geometry stage's input as an engine topology (0 triangles, 1 strip, 3 lines, 4 line strip, 5 points).
        int geometryInputTopology = 0;
    };
    static bool CompileProgram(ApiGLES& api, GLuint& program, GLuint shaders[6], const std::string& source,
                               Quillon::ChannelAssigns& channels, const char* shaderName, Stages& stages);
    bool HasTessellation() const { return m_Stages.hasHull || m_Stages.hasDomain; }
    const Stages& GetStages() const { return m_Stages; }
    static bool BindVertexAttributes(ApiGLES& api, const std::string& vertexText, Quillon::ChannelAssigns& channels,
                                     GLuint program);

private:
    void CreateUniformCache(const GpuProgramParameters& params);

    ApiGLES& m_Api;
    GLuint m_Shaders[6] = {};
    GLuint m_Program = 0;
    Stages m_Stages;
    std::vector<uint32_t> m_UniformCache; // four words per location
    // Storage buffers that come with a counter: {binding, counter binding, counter offset}.
    struct StorageCounter
    {
        int32_t binding, counterBinding, counterOffset;
    };
    std::vector<StorageCounter> m_StorageCounters;
};

// Reads the program interface back into the parameters.
void FillGpuProgramParamsGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params);
// Compiles one stage; false with the compile log printed when it fails.
GLuint CreateShaderGLES(ApiGLES& api, GLenum stage, const std::string& text);
