// Turns a parse tree into a runtime shader: default property values, sub-shaders, passes with
// their render state and programs, UsePass references, grab passes, fallbacks and dependencies.
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"

namespace Quillon
{
namespace
{
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, PassParameterList& parameters, int renderer)
{
    SubProgram* sp = new SubProgram(parsed.text, &parameters);
    sp->SetKeywords(parsed.keywords);
    if (renderer == 15)
        return sp;
    if (sp->channels.targetMask == 0)
    {
        sp->channels = parsed.channels;
        if (parsed.channels.targetMask == 0)
            sp->channels.Bind(0, 0, false, nullptr);
    }
    auto addName = [&](const std::string& name, int bytes) {
        int32_t handle = PropertyNameToIndex(name.c_str());
        if (IsRegisteredPropertyName(handle))
            parameters.Add(handle, bytes);
    };
    for (const ParserBinding& b : parsed.vectors)
        addName(b.name, 16);
    for (const ParserBinding& b : parsed.matrices)
        addName(b.name, 68);
    for (const ParserConstantBuffer& cb : parsed.constantBuffers)
    {
        GetShaderDevice().RegisterConstantBuffer(PropertyNameToIndex(cb.name.c_str()), (cb.size + 15) & ~15);
        for (const ParserBinding& b : cb.vectors)
            addName(b.name, 16);
        for (const ParserBinding& b : cb.matrices)
            addName(b.name, 68);
    }
    for (const ParserBinding& b : parsed.textures)
        addName(b.name, 12);
    for (const auto& b : parsed.buffers)
        addName(b.first, 4);
    sp->vectors = parsed.vectors;
    sp->matrices = parsed.matrices;
    sp->textures = parsed.textures;
    sp->buffers = parsed.buffers;
    sp->constantBuffers = parsed.constantBuffers;
    return sp;
}

Program* CreateProgram(const ParserProgram& parsed, int stage, int gpuProgramID, PassParameterList& parameters)
{
    ShaderDevice& device = GetShaderDevice();
    int renderer = device.GetRenderer();
    Program* program = ZORVO_NEW(Program, kMemShader)(int(parsed.subPrograms.size()), stage);
    program->gpuProgramID = gpuProgramID;
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram& p = *parsed.subPrograms[i];
        if (renderer != 4 && !device.GetCaps().hasShadowMapTextureFormat && p.keywords.IsEnabled(11))
            continue;
        switch (device.ClassifyProgram(p.text))
        {
        case kProgramUsable:
        {
            SubProgram* sp = CreateSubProgram(p, parameters, renderer);
            if (i == 0)
                sp->CreateGpuProgram();
            program->AddSubProgram(sp);
            break;
        }
        case kProgramForOtherRenderer:
            break;
        default:
        {
            std::string message = FormatString("Failed to create a shader variant in '%s'. You probably have precompiled "
                                               "shader asset from an old Zorvo version.",
                                               g_CurrentShaderName.empty() ? "<unknown shader>" : g_CurrentShaderName.c_str());
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeWarning, 0);
            break;
        }
        }
    }
    return program;
}

Pass* CreatePass(const ParserPass& parsed)
{
    if (!GetShaderDevice().GetCaps().hasDeferredShadingPath)
    {
        auto it = parsed.tags.find(kTagLightMode);
        if (it != parsed.tags.end() && it->second == GetShaderTagID("Deferred"))
            return nullptr;
    }
    Pass* pass = new Pass(kPassNormal);
    pass->state.Build(parsed, pass->parameters);
    pass->tags = parsed.tags;
    if (parsed.state.lighting && pass->tags.find(kTagLightMode) == pass->tags.end())
        pass->tags[kTagLightMode] = kTagVertex;
    pass->name = parsed.name;
    for (int stage = 0; stage < kProgramStageCount; ++stage)
    {
        if (parsed.programs[stage] == nullptr)
            continue;
        Program* program = CreateProgram(*parsed.programs[stage], stage, pass->state.gpuProgramID, pass->parameters);
        pass->state.SetProgram(stage, program);
        program->Release(kMemShader);
    }
    pass->state.ShareKeywordSets();
    return pass;
}

Pass* CreateGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    if (!parsed.textureName.empty())
        pass->grabTextureName = PropertyNameToIndex(parsed.textureName.c_str());
    return pass;
}

SubShader* CreateSubShader(const ParserSubShader& parsed, ShaderErrors& errors, ShaderLookup* lookup)
{
    SubShader* subShader = new SubShader();
    subShader->passes.reserve(parsed.passes.size());
    for (const ParserBasePass* base : parsed.passes)
    {
        if (base->type == kPassNormal)
        {
            if (Pass* pass = CreatePass(*static_cast<const ParserPass*>(base)))
                subShader->AddPass(pass);
        }
        else if (base->type == kPassGrab)
            subShader->AddPass(CreateGrabPass(*static_cast<const ParserGrabPass*>(base)));
        else
        {
            const std::string& reference = static_cast<const ParserUsePass*>(base)->name;
            size_t slash = reference.rfind('/');
            if (slash == std::string::npos || slash == 0)
            {
                errors.AddError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
                delete subShader;
                return nullptr;
            }
            size_t before = subShader->passes.size();
            bool found = false;
            RuntimeShader* other = lookup != nullptr ? lookup->FindShader(reference.substr(0, slash), found) : nullptr;
            if (found && other != nullptr && !other->subShaders.empty())
                SubShader::AddPassesNamed(*other->subShaders[0], reference.substr(slash + 1), *subShader);
            if (subShader->passes.size() == before)
            {
                delete subShader;
                return nullptr;
            }
        }
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader;
}
}

RuntimeShader* CreateShader(const ParserShader& parsed, ShaderErrors& errors, ShaderLookup* lookup)
{
    RuntimeShader* shader = ZORVO_NEW(RuntimeShader, kMemShader)();
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
        errors.AddError(FormatString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
    else
        shader->fallback = parsed.fallback;
    shader->customEditor = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    shader->defaults = ZORVO_NEW(PropertySheet, kMemShader)(kMemShader);
    PropertySheet& sheet = *shader->defaults;
    for (const ParserProperty& p : parsed.properties)
    {
        int32_t id = PropertyNameToIndex(p.name.c_str());
        switch (p.kind)
        {
        case kParserPropTexture:
        {
            TexEnv* env = new TexEnv();
            env->InitFromDefaultName(p.defaultTexture.c_str(), p.texDim);
            sheet.AddTextureProperty(id, env);
            break;
        }
        case kParserPropFloat:
        case kParserPropRange:
            sheet.SetFloat(id, p.defaults[0]);
            break;
        default:
            sheet.SetVector(id, p.defaults);
            break;
        }
        if (p.kind == kParserPropColor || (p.flags & kPropFlagGamma) != 0)
        {
            int position = sheet.FindPropertyPosition(id);
            if (position >= 0)
                sheet.MarkGammaProperty(position);
        }
    }
    for (const ParserSubShader* s : parsed.subShaders)
        if (SubShader* sub = CreateSubShader(*s, errors, lookup))
            shader->subShaders.push_back(sub);
    shader->ResolveFallback(lookup);
    shader->ResolveDependencies(lookup);
    return shader;
}

RuntimeShader* ParseShader(const char* text, size_t length, ParserShader** parsedOut, ShaderErrors& errors, int renderer,
                           ShaderLookup* lookup, bool persistent)
{
    errors.Clear();
    ParserShader* parsed = ParseShaderText(text, length, renderer, errors);
    *parsedOut = parsed;
    if (parsed == nullptr || errors.HasErrors())
        return nullptr;
    RuntimeShader* shader = CreateShader(*parsed, errors, lookup);
    if (!shader->subShaders.empty())
        return shader;
    if (!parsed->fallbackOff)
        errors.AddError(persistent ? "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"
                                   : "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?",
                        -1, true);
    ZORVO_DELETE(shader, kMemShader);
    return nullptr;
}
}
