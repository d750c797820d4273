#include "Runtime/GLES/GpuProgramGLES.h"

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/GLES/GfxDeviceGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/BlockTextureBinding.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct AttributeEntry
{
    const char* legacy;
    const char* modern;
    int location; // -1: none
    int slot;
    const char* channel;
};

const AttributeEntry kAttributes[12] = {
    {"_glesVertex", "in_POSITION0", 0, 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, 3, nullptr},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, 4, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, 5, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, 6, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, 7, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, 8, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, 9, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, 10, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, 11, "TexCoord7"},
};

const char* const kBuiltinNames[][2] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"_glesLightSource[0].diffuse", "zorvo_LightColor0"},
    {"_glesLightSource[1].diffuse", "zorvo_LightColor1"},
    {"_glesLightSource[2].diffuse", "zorvo_LightColor2"},
    {"_glesLightSource[3].diffuse", "zorvo_LightColor3"},
    {"_glesLightSource[0].position", "zorvo_LightPosition0"},
    {"_glesLightSource[1].position", "zorvo_LightPosition1"},
    {"_glesLightSource[2].position", "zorvo_LightPosition2"},
    {"_glesLightSource[3].position", "zorvo_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "zorvo_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "zorvo_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "zorvo_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "zorvo_SpotDirection3"},
    {"_glesLightSource[0].atten", "zorvo_LightAtten0"},
    {"_glesLightSource[1].atten", "zorvo_LightAtten1"},
    {"_glesLightSource[2].atten", "zorvo_LightAtten2"},
    {"_glesLightSource[3].atten", "zorvo_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

std::string MapBuiltinName(const std::string& name)
{
    for (const auto& pair : kBuiltinNames)
        if (name == pair[0])
            return pair[1];
    if (name.rfind("hlslcc_zcmp", 0) == 0)
        return name.substr(11);
    return name;
}

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

int CountOccurrences(const std::string& text, const char* word)
{
    int n = 0;
    for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1))
        ++n;
    return n;
}

// OpenGL ES 2.0: the fragment stage gets a default float precision after its leading directives.
std::string PatchES2Fragment(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '\n' || text[i] == '\r' || text[i] == ' ' || text[i] == '\t')
        {
            ++i;
            continue;
        }
        if (text[i] != '#')
            break;
        const size_t end = text.find_first_of("\r\n", i);
        i = end == std::string::npos ? text.size() : end;
    }
    std::string precision;
    if (text.find("precision highp float") != std::string::npos || text.find("precision mediump float") != std::string::npos)
        precision = gGraphicsCaps.gles.prefersHighpFloatInFragment ? "precision highp float;\n" : "precision mediump float;\n";
    return text.substr(0, i) + precision + text.substr(i);
}
}

void ConsolePrintLines(const std::string& text)
{
    size_t i = text.find_first_not_of("\r\n");
    while (i != std::string::npos && i < text.size())
    {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos)
            end = text.size();
        for (size_t start = i; start < end; start += 1023)
            ConsolePrintf("%s\n", text.substr(start, std::min<size_t>(1023, end - start)).c_str());
        if (end == i)
            ConsolePrintf("\n");
        i = end + 1;
        if (i < text.size() && text[i - 1] == '\r' && text[i] == '\n')
            ++i;
    }
}

bool CheckShaderGLES(ApiGLES& api, GLuint& shader)
{
    GLint ok = 0;
    api.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return true;
    GLint length = 0;
    api.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length == 0)
        LogMessage("GLSL compilation failed, no infolog provided", 0, __FILE__, __LINE__, kModeError, 0);
    else
    {
        std::string log(size_t(length), '\0');
        api.glGetShaderInfoLog(shader, length, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        GLint sourceLength = 0;
        api.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::string source(size_t(sourceLength), '\0');
            api.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            source.resize(std::strlen(source.c_str()));
            ConsolePrintf("-------- Shader compilation failed\n");
            ConsolePrintLines(source);
            GLint type = 0;
            api.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            ConsolePrintf("-------- failed compiling:\n");
            ConsolePrintf("%s\n", type == GL_VERTEX_SHADER ? "vertex shader" : type == GL_FRAGMENT_SHADER ? "fragment shader"
                                  : type == GL_COMPUTE_SHADER ? "compute shader" : "geometry shader");
        }
        ConsolePrintf("-------- GLSL error:\n\n");
        ConsolePrintLines(log);
    }
    api.glDeleteShader(shader);
    shader = GLuint(-1);
    return false;
}

GLuint CreateShaderGLES(ApiGLES& api, GLenum stage, const std::string& text)
{
    GLuint shader = api.glCreateShader(stage);
    const char* source = text.c_str();
    api.glShaderSource(shader, 1, &source, nullptr);
    api.glCompileShader(shader);
    if (!CheckShaderGLES(api, shader))
        return 0;
    return shader;
}

bool GlslGpuProgramGLES::BindVertexAttributes(ApiGLES& api, const std::string& text, Quillon::ChannelAssigns& channels,
                                              GLuint program)
{
    const int maxAttribs = gGraphicsCaps.gles.maxVertexAttribs;
    for (const AttributeEntry& e : kAttributes)
    {
        if (e.location < 0)
            continue;
        for (const char* name : {e.legacy, e.modern})
        {
            if (text.find(name) == std::string::npos)
                continue;
            if (e.location >= maxAttribs)
            {
                LogMessage("Shader uses too many vertex attributes for this platform", 0, __FILE__, __LINE__, kModeError, 0);
                return false;
            }
            api.glBindAttribLocation(program, GLuint(e.location), name);
            const int source = GetShaderChannelByName(e.channel);
            if (source >= 0)
                channels.Bind(source, e.slot);
        }
    }
    if (CountOccurrences(text, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(kShaderChannelVertex, 0);
        api.glBindAttribLocation(program, 0,
                                 text.find("in_INTERNALTESSPOS0") != std::string::npos ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    if (CountOccurrences(text, "TANGENT") >= 2)
    {
        int slot = -1;
        for (int s = 6; s <= 26; ++s)
            if (channels.GetSourceForTarget(s) < 0)
            {
                slot = s;
                break;
            }
        if (slot < 0)
            return true;
        // The location is the slot's, and it must exist on this GPU.
        if (slot - 1 >= maxAttribs)
        {
            LogMessage("Shader uses too many vertex attributes for this platform", 0, __FILE__, __LINE__, kModeError, 0);
            return false;
        }
        channels.Bind(kShaderChannelTangent, slot);
        api.glBindAttribLocation(program, GLuint(slot - 1),
                                 text.find("in_TANGENT0") != std::string::npos ? "in_TANGENT0" : "_glesTANGENT");
    }
    return true;
}

bool GlslGpuProgramGLES::CompileProgram(ApiGLES& api, GLuint& program, GLuint shaders[6], const std::string& source,
                                        Quillon::ChannelAssigns& channels, const char*, Stages& stages)
{
    stages = Stages();
    std::string rest;
    std::string remaining = source;
    std::string sections[5];
    const char* names[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    for (int i = 0; i < 5; ++i)
    {
        rest.clear();
        sections[i] = ExtractIfdefBlock(names[i], remaining, &rest);
        remaining = rest;
    }
    const std::string vertex = Trim(remaining + sections[0]);
    const std::string fragment = Trim(remaining + sections[1]);
    // Sections of two characters or less hold nothing worth a stage.
    auto optionalStage = [&](int i) { return sections[i].size() > 2 ? Trim(remaining + sections[i]) : std::string(); };
    const std::string geometry = optionalStage(2);
    const std::string domain = optionalStage(3);
    const std::string hull = optionalStage(4);
    if (!vertex.empty())
    {
        if (!gGraphicsCaps.gles.hasVertexTextures &&
            (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
            LogMessage("GLES20: vprog textures are used, but not supported.\n", 0, __FILE__, __LINE__, kModeError, 0);
        else
            shaders[1] = CreateShaderGLES(api, GL_VERTEX_SHADER, vertex);
        if (shaders[1] == 0)
            return false;
    }
    if (!fragment.empty())
    {
        shaders[2] = CreateShaderGLES(api, GL_FRAGMENT_SHADER,
                                      gGraphicsCaps.gles.level == kGfxLevelES2 ? PatchES2Fragment(fragment) : fragment);
        if (shaders[2] == 0)
            return false;
    }
    if (!geometry.empty() && gGraphicsCaps.gles.hasGeometryShader)
    {
        shaders[3] = CreateShaderGLES(api, GL_GEOMETRY_SHADER, geometry);
        if (shaders[3] == 0)
            return false;
    }
    if (!hull.empty() && gGraphicsCaps.gles.hasTessellationShader)
    {
        shaders[4] = CreateShaderGLES(api, GL_TESS_CONTROL_SHADER, hull);
        if (shaders[4] == 0)
            return false;
    }
    if (!domain.empty() && gGraphicsCaps.gles.hasTessellationShader)
    {
        shaders[5] = CreateShaderGLES(api, GL_TESS_EVALUATION_SHADER, domain);
        if (shaders[5] == 0)
            return false;
    }
    program = api.glCreateProgram();
    for (int i = 1; i < 6; ++i)
        if (shaders[i] != 0)
            api.glAttachShader(program, shaders[i]);
    BindVertexAttributes(api, vertex, channels, program);
    api.glLinkProgram(program);
    GLint ok = 0;
    api.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        api.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        api.glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        if (!log.empty())
            LogMessage(("-------- GLSL link error: " + log + "\n\n").c_str(), 0, __FILE__, __LINE__, kModeError, 0);
        else
            LogMessage("-------- GLSL link failed, no info log provided.", 0, __FILE__, __LINE__, kModeError, 0);
        api.DeleteProgram(program);
        program = 0;
        return false;
    }
    stages.hasGeometry = !geometry.empty();
    stages.hasHull = !hull.empty();
    stages.hasDomain = !domain.empty();
    if (stages.hasHull)
        api.glGetProgramiv(program, GL_TESS_CONTROL_OUTPUT_VERTICES, &stages.patchVertices);
    if (stages.hasGeometry)
    {
        GLint input = 0;
        api.glGetProgramiv(program, GL_GEOMETRY_INPUT_TYPE, &input);
        switch (input)
        {
        case GL_POINTS: stages.geometryInputTopology = kPrimitivePoints; break;
        case GL_LINES: stages.geometryInputTopology = kPrimitiveLines; break;
        case GL_LINE_STRIP: stages.geometryInputTopology = kPrimitiveLineStrip; break;
        case GL_TRIANGLES: stages.geometryInputTopology = kPrimitiveTriangles; break;
        case GL_TRIANGLE_STRIP: stages.geometryInputTopology = kPrimitiveTriangleStrip; break;
        default:
            LogMessage("GLSL shader program has a geometry shader with unsupported primitive input type", 0, __FILE__,
                       __LINE__, kModeError, 0);
            api.DeleteProgram(program);
            program = 0;
            stages = Stages();
            return false;
        }
    }
    return true;
}

void FillGpuProgramParamsGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params)
{
    GLint count = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int textureUnits = 0;
    for (GLint i = 0; i < count; ++i)
    {
        char nameBuffer[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, GLuint(i), sizeof(nameBuffer), &length, &size, &type, nameBuffer);
        std::string name(nameBuffer, size_t(std::max(length, 0)));
        if (name.rfind("gl_", 0) == 0)
            continue;
        GLint location = api.glGetUniformLocation(program, name.c_str());
        if (location < 0)
            continue; // members of uniform blocks are fed through their constant buffer
        bool isArray = name.size() >= 4 && name.compare(name.size() - 3, 3, "[0]") == 0;
        if (isArray)
            name.resize(name.size() - 3);
        if (size >= 100)
        {
            LogMessage("GLSL: array sizes larger than 99 not supported", 0, __FILE__, __LINE__, kModeError, 0);
            size = 99;
        }
        const std::string property = MapBuiltinName(name);
        int baseType = -1, columns = 0;
        switch (type)
        {
        case GL_FLOAT: baseType = 0; columns = 1; break;
        case GL_FLOAT_VEC2: baseType = 0; columns = 2; break;
        case GL_FLOAT_VEC3: baseType = 0; columns = 3; break;
        case GL_FLOAT_VEC4: baseType = 0; columns = 4; break;
        case GL_INT: baseType = 1; columns = 1; break;
        case GL_INT_VEC2: baseType = 1; columns = 2; break;
        case GL_INT_VEC3: baseType = 1; columns = 3; break;
        case GL_INT_VEC4: baseType = 1; columns = 4; break;
        case GL_BOOL: baseType = 2; columns = 1; break;
        case GL_BOOL_VEC2: baseType = 2; columns = 2; break;
        case GL_BOOL_VEC3: baseType = 2; columns = 3; break;
        case GL_BOOL_VEC4: baseType = 2; columns = 4; break;
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT4:
        {
            const int dim = type == GL_FLOAT_MAT3 ? 3 : 4;
            if (size > 1)
                for (int e = 0; e < size; ++e)
                {
                    const std::string element = name + "[" + std::to_string(e) + "]";
                    params.AddMatrixParam(GetGpuPropertyID((property + std::to_string(e)).c_str()),
                                          api.glGetUniformLocation(program, element.c_str()), 0, dim, dim, -1, nullptr);
                }
            else
                params.AddMatrixParam(GetGpuPropertyID(property.c_str()), location, 0, dim, dim, -1, nullptr);
            continue;
        }
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW:
        {
            const int dim = (type == GL_SAMPLER_3D) ? kTexDim3D : (type == GL_SAMPLER_CUBE || type == GL_SAMPLER_CUBE_SHADOW) ? kTexDimCube : kTexDim2D;
            api.BindProgram(program);
            api.glUniform1i(location, textureUnits);
            params.AddTextureParam(GetGpuPropertyID(property.c_str()), textureUnits, textureUnits, dim, nullptr);
            ++textureUnits;
            continue;
        }
        default:
            continue;
        }
        if (size > 1)
        {
            params.AddVectorParam(GetGpuPropertyID(property.c_str()), location, baseType, 0, -1, nullptr);
            for (int e = 0; e < size; ++e)
            {
                const std::string element = name + "[" + std::to_string(e) + "]";
                params.AddVectorParam(GetGpuPropertyID((property + std::to_string(e)).c_str()),
                                      api.glGetUniformLocation(program, element.c_str()), baseType, columns, -1, nullptr);
            }
        }
        else
            params.AddVectorParam(GetGpuPropertyID(property.c_str()), location, baseType, columns, -1, nullptr);
    }

    // Uniform blocks become constant buffers bound at their block index; members are addressed by
    // their byte offset in the block.
    GLint blocks = 0;
    if (api.GetLevel() != kGfxLevelES2 && api.glGetActiveUniformBlockiv != nullptr)
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint b = 0; b < blocks; ++b)
    {
        char blockName[256];
        GLsizei length = 0;
        api.glGetActiveUniformBlockName(program, GLuint(b), sizeof(blockName), &length, blockName);
        GLint size = 0, members = 0;
        api.glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        api.glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &members);
        api.glUniformBlockBinding(program, GLuint(b), GLuint(b));
        const int cb = params.AddConstantBuffer(GetGpuPropertyID(std::string(blockName, size_t(std::max(length, 0))).c_str()), size);
        std::vector<GLint> indices(size_t(std::max(members, 0)));
        if (members > 0)
            api.glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices.data());
        for (GLint index : indices)
        {
            char nameBuffer[1024];
            GLsizei nameLength = 0;
            GLint arraySize = 0;
            GLenum type = 0;
            api.glGetActiveUniform(program, GLuint(index), sizeof(nameBuffer), &nameLength, &arraySize, &type, nameBuffer);
            const GLuint uniform = GLuint(index);
            GLint offset = 0;
            api.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_OFFSET, &offset);
            std::string name(nameBuffer, size_t(std::max(nameLength, 0)));
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos)
                name.erase(0, dot + 1);
            const int id = GetGpuPropertyID(MapBuiltinName(name).c_str());
            switch (type)
            {
            case GL_FLOAT: params.AddVectorParam(id, offset, 0, 1, cb, nullptr); break;
            case GL_FLOAT_VEC2: params.AddVectorParam(id, offset, 0, 2, cb, nullptr); break;
            case GL_FLOAT_VEC3: params.AddVectorParam(id, offset, 0, 3, cb, nullptr); break;
            case GL_FLOAT_VEC4: params.AddVectorParam(id, offset, 0, 4, cb, nullptr); break;
            case GL_FLOAT_MAT4: params.AddMatrixParam(id, offset, 0, 4, 4, cb, nullptr); break;
            default: break;
            }
        }
    }
}

void ReflectStorageBuffersGLES(ApiGLES& api, GLuint program, std::vector<ComputeProgramReflection::Resource>& out)
{
    out.clear();
    if (!gGraphicsCaps.gles.hasComputeShaders || api.glGetProgramInterfaceiv == nullptr ||
        api.glGetProgramResourceiv == nullptr || api.glGetProgramResourceName == nullptr)
        return;
    auto nameOf = [&](GLenum kind, GLuint index) {
        GLint length = 0;
        const GLenum prop = GL_NAME_LENGTH;
        api.glGetProgramResourceiv(program, kind, index, 1, &prop, 1, nullptr, &length);
        std::string name(size_t(std::max(length, 1)), '\0');
        GLsizei written = 0;
        api.glGetProgramResourceName(program, kind, index, GLsizei(name.size()), &written, name.data());
        name.resize(size_t(std::max(written, 0)));
        return name;
    };
    GLint count = 0;
    api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum prop = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &prop, 1, nullptr, &binding);
        ComputeProgramReflection::Resource r;
        r.name = nameOf(GL_SHADER_STORAGE_BLOCK, GLuint(i));
        r.binding = binding;
        out.push_back(std::move(r));
    }
    if (out.empty())
        return;
    // Atomic counters named "<block>_counter" belong to that block.
    count = 0;
    api.glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    static const char kSuffix[] = "_counter";
    const size_t suffixLength = sizeof(kSuffix) - 1;
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum props[3] = {GL_TYPE, GL_ATOMIC_COUNTER_BUFFER_INDEX, GL_OFFSET};
        GLint values[3] = {0, -1, 0};
        api.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(i), 3, props, 3, nullptr, values);
        if (GLenum(values[0]) != GL_UNSIGNED_INT_ATOMIC_COUNTER || values[1] < 0)
            continue;
        std::string name = nameOf(GL_UNIFORM, GLuint(i));
        if (name.size() < suffixLength + 1 || name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
            continue;
        name.resize(name.size() - suffixLength);
        const GLenum bindingProp = GL_BUFFER_BINDING;
        GLint counterBinding = -1;
        api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(values[1]), 1, &bindingProp, 1, nullptr,
                                   &counterBinding);
        for (ComputeProgramReflection::Resource& r : out)
            if (r.name == name)
            {
                r.counterBinding = counterBinding;
                r.counterOffset = values[2];
            }
    }
}

bool GlslGpuProgramGLES::GetStorageCounter(int binding, int& counterBinding, int& counterOffset) const
{
    for (const StorageCounter& c : m_StorageCounters)
        if (c.binding == binding)
        {
            counterBinding = c.counterBinding;
            counterOffset = c.counterOffset;
            return true;
        }
    return false;
}

// ---- Constant buffers --------------------------------------------------------------------------

ConstantBufferSetGLES::~ConstantBufferSetGLES()
{
    for (Entry& e : m_Entries)
        DataBufferGLES::Release(e.buffer);
}

namespace
{
DataBufferGLES* AcquireConstantBufferGLES(int size)
{
    DataBufferGLES* buffer = GetBufferPool().Acquire(size, kBufferUsageConstant);
    buffer->EnsureStorage(size);
    return buffer;
}
}

void ConstantBufferSetGLES::Register(int name, int size)
{
    const uint32_t key = Key(name, size);
    if (size <= 0 || Find(key) != nullptr)
        return;
    Entry e;
    e.copy.assign(size_t(size), 0);
    e.buffer = AcquireConstantBufferGLES(size);
    e.dirty = true;
    m_Keys.push_back(key);
    m_Entries.push_back(std::move(e));
}

void ConstantBufferSetGLES::OnContextLost()
{
    for (Entry& e : m_Entries)
    {
        e.buffer->ForgetName();
        ZORVO_DELETE(e.buffer, kMemGfxDevice);
        e.buffer = AcquireConstantBufferGLES(int(e.copy.size()));
        e.dirty = true;
    }
}

const DataBufferGLES* ConstantBufferSetGLES::GetBuffer(int name, int size)
{
    const Entry* e = Find(Key(name, size));
    return e != nullptr ? e->buffer : nullptr;
}

ConstantBufferSetGLES::Entry* ConstantBufferSetGLES::Find(uint32_t key)
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return &m_Entries[i];
    return nullptr;
}

void ConstantBufferSetGLES::Write(uint32_t key, int offset, const void* data, int size)
{
    Entry* e = Find(key);
    if (e == nullptr || offset < 0 || size <= 0 || size_t(offset) + size_t(size) > e->copy.size())
        return;
    if (std::memcmp(e->copy.data() + offset, data, size_t(size)) == 0)
        return;
    std::memcpy(e->copy.data() + offset, data, size_t(size));
    e->dirty = true;
}

void ConstantBufferSetGLES::Bind(uint32_t key, GLuint bindPoint)
{
    Entry* e = Find(key);
    if (e == nullptr)
        return;
    if (e->dirty)
    {
        e->buffer->Upload(0, int32_t(e->copy.size()), e->copy.data());
        e->dirty = false;
        ++m_Uploads;
    }
    m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, bindPoint, e->buffer->GetName());
    e->buffer->MarkUsed();
}

GlslGpuProgramGLES::GlslGpuProgramGLES(ApiGLES& api, const std::string& source, CreateGpuProgramOutput& output) : m_Api(api)
{
    m_ProgramKind = 6;
    m_NotSupported = true;
    if (source.empty())
        return;
    const char* shaderName = output.m_ShaderName != nullptr ? output.m_ShaderName : "<unknown>";
    Quillon::ChannelAssigns& channels = output.CreateChannelAssigns();
    if (!CompileProgram(api, m_Program, m_Shaders, source, channels, shaderName, m_Stages))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    api.BindProgram(m_Program, HasTessellation(), m_Stages.patchVertices);
    GpuProgramParameters& params = output.CreateParams();
    FillGpuProgramParamsGLES(api, m_Program, params);
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        GetRealGfxDevice().RegisterConstantBuffer(cb.name, cb.size);
    params.MakeReady();
    CreateUniformCache(params);
    // Storage buffers a pixel program writes as random-write targets count through their counters.
    std::vector<ComputeProgramReflection::Resource> storage;
    ReflectStorageBuffersGLES(api, m_Program, storage);
    for (const ComputeProgramReflection::Resource& r : storage)
        if (r.counterBinding >= 0)
            m_StorageCounters.push_back(StorageCounter{r.binding, r.counterBinding, r.counterOffset});
    if (int(params.GetTextureParams().size()) > gGraphicsCaps.gles.maxTexUnits)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", shaderName);
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (GLuint& shader : m_Shaders)
        if (shader != 0)
        {
            m_Api.glDeleteShader(shader);
            shader = 0;
        }
    m_Api.DeleteProgram(m_Program);
}

void GlslGpuProgramGLES::CreateUniformCache(const GpuProgramParameters& params)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& p : params.GetValueParams())
        if (!p.isMatrix && p.arraySize == 1 && p.rows == 1)
            highest = std::max(highest, p.index);
    m_UniformCache.assign(size_t(highest + 1) * 4, 0xFFFFFFFFu);
}

void GlslGpuProgramGLES::SetUniform(int location, int components, bool isInteger, const float* value)
{
    if (location < 0 || components < 1 || components > 4)
        return;
    const size_t at = size_t(location) * 4;
    // Past the end of the cache (a location no plain vector claimed) the value goes straight to GL.
    if (at + 4 <= m_UniformCache.size())
    {
        if (std::memcmp(&m_UniformCache[at], value, size_t(components) * 4) == 0)
            return;
        std::memcpy(&m_UniformCache[at], value, size_t(components) * 4);
    }
    if (isInteger)
    {
        GLint v[4] = {};
        for (int i = 0; i < components; ++i)
            v[i] = GLint(value[i]);
        switch (components)
        {
        case 1: m_Api.glUniform1iv(location, 1, v); break;
        case 2: m_Api.glUniform2iv(location, 1, v); break;
        case 3: m_Api.glUniform3iv(location, 1, v); break;
        default: m_Api.glUniform4iv(location, 1, v); break;
        }
        return;
    }
    switch (components)
    {
    case 1: m_Api.glUniform1fv(location, 1, value); break;
    case 2: m_Api.glUniform2fv(location, 1, value); break;
    case 3: m_Api.glUniform3fv(location, 1, value); break;
    default: m_Api.glUniform4fv(location, 1, value); break;
    }
}

void GlslGpuProgramGLES::ApplyValues(GfxDevice& device, const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (m_Program == 0)
        return;
    m_Api.BindProgram(m_Program, HasTessellation(), m_Stages.patchVertices);
    if (buffer == nullptr)
        return;
    const uint8_t* p = buffer;
    auto applyList = [&](const std::vector<GpuProgramParameters::ValueParameter>& list) {
        for (const GpuProgramParameters::ValueParameter& v : list)
        {
            if (v.isMatrix || v.arraySize != 1)
            {
                int32_t n = 0;
                std::memcpy(&n, p, 4);
                p += 4;
                float m[16] = {};
                std::memcpy(m, p, size_t(std::min(n, 16)) * 4);
                p += size_t(std::max(n, 0)) * 4;
                if (v.rows == 3 && v.columns == 3)
                {
                    const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
                    m_Api.glUniformMatrix3fv(v.index, 1, GL_FALSE, m3);
                }
                else
                    m_Api.glUniformMatrix4fv(v.index, 1, GL_FALSE, m);
                continue;
            }
            float value[4];
            std::memcpy(value, p, 16);
            p += 16;
            if (v.columns != 0)
                SetUniform(v.index, v.columns, v.type == kShaderParamInt || v.type == kShaderParamBool, value);
        }
    };
    applyList(params.GetValueParams());
    // Constant-buffer members go into the buffer's copy at their offsets; the buffer is bound at its
    // block index.
    ConstantBufferSetGLES* set = static_cast<GfxDeviceGLES&>(device).GetConstantBufferSet();
    GLuint bindPoint = 0;
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        const uint32_t key = ConstantBufferSetGLES::Key(cb.name, cb.size);
        for (const GpuProgramParameters::ValueParameter& v : cb.values)
        {
            if (v.isMatrix || v.arraySize != 1)
            {
                int32_t n = 0;
                std::memcpy(&n, p, 4);
                if (set != nullptr && n == 16)
                    set->Write(key, v.index, p + 4, 64);
                p += 4 + size_t(std::max(n, 0)) * 4;
                continue;
            }
            if (set != nullptr && v.columns >= 1 && v.columns <= 4)
                set->Write(key, v.index, p, v.columns * 4);
            p += 16;
        }
        if (set != nullptr)
            set->Bind(key, bindPoint);
        ++bindPoint;
    }
    if (!params.GetTextureParams().empty())
        device.SetTextures(2, int(params.GetTextureParams().size()), reinterpret_cast<const GfxTextureParam*>(p));
}

void GlslGpuProgramGLES::ApplyPropertyBlock(GfxDevice& device, const GpuProgramParameters& params,
                                            const MaterialPropertyBlock& block)
{
    if (m_Program == 0 || block.GetPropertyCount() == 0)
        return;
    m_Api.BindProgram(m_Program, HasTessellation(), m_Stages.patchVertices);
    const uint32_t* words = block.GetValueWords();
    const size_t wordCount = block.GetValueWordCount();
    for (size_t i = 0; i < block.GetPropertyCount(); ++i)
    {
        const MaterialPropertyBlock::Property& p = block.GetProperty(i);
        const size_t count = size_t(p.rows) * p.columns * size_t(std::max(p.arraySize, 0));
        if (p.offset < 0 || size_t(p.offset) + count > wordCount || count == 0)
            continue;
        const uint32_t* value = words + p.offset;
        if (p.texDim != 0)
        {
            for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
                if (t.name == p.name)
                {
                    const GfxTextureParam binding = BlockTextureBinding(t, value);
                    device.SetTextures(2, 1, &binding);
                    break;
                }
            continue;
        }
        for (const GpuProgramParameters::ValueParameter& v : params.GetValueParams())
        {
            if (v.name != p.name)
                continue;
            // Kind 1 is a vector (or float), kind 4 a matrix; it must match the parameter's rows.
            if (p.rows != v.rows || (p.rows != 1 && p.rows != 4))
                break;
            if (p.rows == 4)
            {
                if (v.columns == 4 && p.columns == 4)
                {
                    float m[16];
                    std::memcpy(m, value, 64);
                    m_Api.glUniformMatrix4fv(v.index, 1, GL_FALSE, m);
                }
                break;
            }
            // A value shorter than the parameter is widened with zeros.
            float vec[4] = {};
            std::memcpy(vec, value, std::min<size_t>(count, 4) * 4);
            if (v.columns >= 1 && v.columns <= 4)
                SetUniform(v.index, v.columns, v.type == kShaderParamInt || v.type == kShaderParamBool, vec);
            break;
        }
    }
}
