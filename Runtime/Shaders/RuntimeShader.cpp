#include "Runtime/Shaders/RuntimeShader.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

namespace Quillon
{
namespace
{
RuntimeShader* g_ErrorShader = nullptr;

const char* const kLightModes[] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",
                                   "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META"};
const int kLightModeGroup[12] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

int TagValue(const ShaderTagMap& tags, int tag)
{
    auto it = tags.find(tag);
    return it == tags.end() ? -1 : it->second;
}

void LogError(const std::string& message)
{
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
}
}

void SetErrorShader(RuntimeShader* shader) { g_ErrorShader = shader; }
RuntimeShader* GetErrorShader() { return g_ErrorShader; }

bool ParseQueue(const char* text, int& queue)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    for (const auto& q : kQueues)
    {
        size_t n = std::strlen(q.name);
        if (upper.size() < n || upper.compare(0, n, q.name) != 0)
            continue;
        if (upper.size() == n)
        {
            queue = q.value;
            return true;
        }
        const char* rest = upper.c_str() + n;
        char* end = nullptr;
        long number = std::strtol(rest, &end, 10);
        bool digits = false;
        for (const char* p = rest; p < end; ++p)
            if (*p >= '0' && *p <= '9')
                digits = true;
        if (digits)
        {
            if (number > 1000000)
                number = 1000000;
            if (number < -1000000)
                number = -1000000;
            queue = q.value + int(number);
            return true;
        }
    }
    return false;
}

// ---- Pass

Pass::Pass(PassType passType) : type(passType)
{
    state.passTags = &tags;
}

Pass::~Pass() = default;

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

namespace
{
GrabPassFunc g_GrabPass = nullptr;
GrabPassReleaseFunc g_GrabPassRelease = nullptr;
}

const ParserChannelAssigns* Pass::ApplyPass(int key, const PropertySheet* material, const GlobalShaderProperties& globals,
                                            const RuntimeShader* shader)
{
    if (type == kPassNormal)
        return state.ApplyPass(key, material, globals, shader);
    if (type == kPassGrab && g_GrabPass != nullptr)
        g_GrabPass(grabTextureName);
    return nullptr;
}

void SetGrabPassFuncs(GrabPassFunc grab, GrabPassReleaseFunc release)
{
    g_GrabPass = grab;
    g_GrabPassRelease = release;
}

void ReleaseGrabPassTextures()
{
    if (g_GrabPassRelease != nullptr)
        g_GrabPassRelease(true);
}

void ResetGrabPassTextures()
{
    if (g_GrabPassRelease != nullptr)
        g_GrabPassRelease(false);
}

void Pass::SetupFromTags()
{
    int mode = 0;
    int value = TagValue(tags, kTagLightMode);
    if (value != -1)
    {
        const char* name = GetShaderTagName(value);
        int found = -1;
        for (int i = 0; i < 12; ++i)
            if (StrICmp(name, kLightModes[i]) == 0)
                found = i;
        if (found < 0)
            LogError(std::string("Invalid lightMode: ") + name);
        mode = found < 0 ? 0 : found;
    }
    int options = TagValue(tags, kTagRequireOptions);
    if (options != -1)
    {
        std::string upper = GetShaderTagName(options);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        requiresSoftVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
    state.lightMode = mode;
}

bool Pass::IsSupported()
{
    if (type == kPassUse)
        return false;
    if (type == kPassGrab)
        return GetShaderDevice().GetCaps().supportsGrabPass;
    if (state.programs[1] == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no vertex shader\n", g_CurrentShaderName.c_str(), name.c_str());
        return false;
    }
    if (state.programs[2] == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no fragment shader\n", g_CurrentShaderName.c_str(), name.c_str());
        return false;
    }
    return state.IsBlendStateSupported();
}

// ---- SubShader

SubShader::~SubShader()
{
    for (Pass* p : passes)
        p->Release();
}

SubShader* SubShader::Clone(const SubShader& source)
{
    SubShader* s = new SubShader();
    for (Pass* p : source.passes)
    {
        p->Retain();
        s->passes.push_back(p);
    }
    s->tags = source.tags;
    s->lod = source.lod;
    s->castsShadows = source.castsShadows;
    s->shadowCasterPass = source.shadowCasterPass;
    return s;
}

void SubShader::AddPassesNamed(const SubShader& source, const std::string& passName, SubShader& target)
{
    for (Pass* p : source.passes)
        if (p->name == passName)
        {
            p->Retain();
            target.passes.push_back(p);
        }
}

int SubShader::FindShadowCasterPass() const
{
    for (size_t i = 0; i < passes.size(); ++i)
    {
        int value = TagValue(passes[i]->tags, kTagLightMode);
        if (value != -1 && StrICmp(GetShaderTagName(value), "SHADOWCASTER") == 0)
            return int(i);
    }
    return -1;
}

void SubShader::SetupFromTags()
{
    renderPathMask = 0;
    forwardAddShadows = false;
    lit = false;
    bool hasAlways = false;
    for (Pass* p : passes)
    {
        int m = p->state.lightMode;
        if ((m >= 1 && m <= 7) || m == 10)
            renderPathMask |= 1 << kLightModeGroup[m];
        if (renderPathMask & ((1 << 0) | (1 << 2) | (1 << 3)))
            lit = true;
        if (m == 0)
            hasAlways = true;
        if (m == 5)
        {
            hasForwardAdd = true;
            if (p->state.HasShadowVariants() || p->tags.count(kTagShadowSupport) != 0)
                forwardAddShadows = true;
        }
    }
    if (renderPathMask == 0 && hasAlways)
        renderPathMask = 5;
    shadowCasterPass = FindShadowCasterPass();
    if (TagValue(tags, kTagForceNoShadowCasting) == kTagTrue)
        castsShadows = false;
    queue = -1;
    int value = TagValue(tags, kTagQueue);
    if (value != -1)
    {
        int q = 0;
        if (ParseQueue(GetShaderTagName(value), q))
            queue = q;
        else
            LogError(std::string("Undefined Queue: '") + GetShaderTagName(value) + "'");
    }
}

bool SubShader::CheckSupported()
{
    int droppedGroups = 0;
    bool removedAny = false;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* p = passes[i];
        p->SetupFromTags();
        if (p->IsSupported())
        {
            ++i;
            continue;
        }
        int mode = TagValue(p->tags, kTagLightMode);
        if (mode == -1 || mode == kTagVertex || mode == kTagVertexLM || mode == kTagVertexLMRGBM)
            return false;
        droppedGroups |= 1 << kLightModeGroup[p->state.lightMode];
        p->Release();
        passes.erase(passes.begin() + long(i));
        removedAny = true;
    }
    if (droppedGroups != 0)
        for (size_t i = 0; i < passes.size();)
        {
            if (droppedGroups & (1 << kLightModeGroup[passes[i]->state.lightMode]))
            {
                passes[i]->Release();
                passes.erase(passes.begin() + long(i));
            }
            else
                ++i;
        }
    if (removedAny && shadowCasterPass != -1)
        shadowCasterPass = FindShadowCasterPass();
    if (!passes.empty())
        return true;
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", g_CurrentShaderName.c_str());
    return false;
}

// ---- RuntimeShader

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (defaults != nullptr)
        defaults->Release(kMemShader);
    for (SubShader* s : subShaders)
        delete s;
}

void RuntimeShader::ChooseSubShaders()
{
    litSubShaders = false;
    for (SubShader* s : subShaders)
    {
        s->SetupFromTags();
        litSubShaders = litSubShaders || s->lit;
    }
    int limit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    for (int path = 0; path < 5; ++path)
    {
        subShaderPerPath[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            const SubShader& s = *subShaders[i];
            if (s.passes.empty() || s.lod > limit)
                continue;
            if (activeSubShader == -1)
                activeSubShader = int(i);
            if ((s.renderPathMask & (1 << path)) && subShaderPerPath[path] == -1)
                subShaderPerPath[path] = int(i);
        }
    }
    for (int path = 0; path < 5; ++path)
    {
        if (path == 1 || subShaderPerPath[path] == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
            if (subShaderPerPath[earlier] != -1 && subShaderPerPath[earlier] < subShaderPerPath[path])
            {
                subShaderPerPath[path] = -1;
                break;
            }
    }
    if (activeSubShader == -1)
        activeSubShader = 0;
    queue = 2000;
    ignoreProjector = false;
    batchingMode = 0;
    if (subShaders.empty())
        return;
    const SubShader& active = *subShaders[activeSubShader];
    int q = TagValue(active.tags, kTagQueue);
    if (q != -1)
    {
        int parsed = 0;
        if (ParseQueue(GetShaderTagName(q), parsed))
            queue = parsed;
        else
            LogError(std::string("Undefined Queue: '") + GetShaderTagName(q) + "'");
    }
    int ip = TagValue(active.tags, kTagIgnoreProjector);
    ignoreProjector = ip != -1 && StrICmp(GetShaderTagName(ip), "true") == 0;
    int batching = TagValue(active.tags, GetShaderTagID("DisableBatching"));
    if (batching != -1)
    {
        const char* v = GetShaderTagName(batching);
        batchingMode = StrICmp(v, "true") == 0 ? 1 : StrICmp(v, "LodFading") == 0 ? 2 : 0;
    }
}

int RuntimeShader::GetTagValue(int tagID, bool activeOnly) const
{
    if (subShaders.empty())
        return -1;
    if (activeOnly)
        return TagValue(GetActiveSubShader().tags, tagID);
    for (const SubShader* s : subShaders)
    {
        int v = TagValue(s->tags, tagID);
        if (v != -1)
            return v;
    }
    return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    if (index < 0 || index >= int(subShaders.size()))
        return queue;
    return subShaders[size_t(index)]->queue != -1 ? subShaders[size_t(index)]->queue : queue;
}

const char* RuntimeShader::FindDependency(const std::string& name) const
{
    for (const auto& d : dependencies)
        if (d.first == name)
            return d.second.c_str();
    return nullptr;
}

PropertySheet* RuntimeShader::MakeProperties(MemLabelIdentifier label) const
{
    if (defaults == nullptr)
        return ZORVO_NEW(PropertySheet, label)(label);
    return ZORVO_NEW(PropertySheet, label)(*defaults, label);
}

void RuntimeShader::ResolveFallback(ShaderLookup* lookup)
{
    if (fallback.empty())
        return;
    bool found = false;
    RuntimeShader* other = lookup != nullptr ? lookup->FindShader(fallback, found) : nullptr;
    if (found && other != nullptr)
    {
        if (other == this)
            return;
        for (SubShader* s : other->subShaders)
            subShaders.push_back(SubShader::Clone(*s));
    }
    else if (found)
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", g_CurrentShaderName.c_str(), fallback.c_str());
    else
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", g_CurrentShaderName.c_str(), fallback.c_str());
}

void RuntimeShader::ResolveDependencies(ShaderLookup* lookup)
{
    for (const auto& d : dependencies)
    {
        bool found = false;
        if (lookup != nullptr)
            lookup->FindShader(d.second, found);
        if (!found)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", g_CurrentShaderName.c_str(),
                          d.first.c_str(), d.second.c_str());
    }
    RemoveUnsupportedSubShaders();
    for (SubShader* s : subShaders)
        for (Pass* p : s->passes)
            p->state.CollectStateProperties(defaults, stateProperties);
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = subShaders.size(); i-- > 0;)
        if (!subShaders[i]->CheckSupported())
        {
            delete subShaders[i];
            subShaders.erase(subShaders.begin() + long(i));
        }
}

void RuntimeShader::PrepareDeviceStates(int key, const PropertySheet* material, const GlobalShaderProperties& globals)
{
    for (SubShader* s : subShaders)
        for (Pass* p : s->passes)
            p->state.GetOrCreateDeviceStates(key, material, globals);
}
}
