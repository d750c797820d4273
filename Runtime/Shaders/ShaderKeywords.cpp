#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Shaders/ShaderContainers.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct KeywordRegistry
{
    Quillon::ShaderMap<Quillon::ShaderString, int> byName;
    Quillon::ShaderVector<const Quillon::ShaderString*> byIndex;
};

KeywordRegistry* g_Keywords = nullptr;

const char* const kBuiltinKeywords[] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
    "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE",
    "ZORVO_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE",
};

KeywordRegistry& Registry()
{
    if (g_Keywords == nullptr)
        ShaderKeywordMap::Init();
    return *g_Keywords;
}
}

int ShaderKeywordSet::Count() const
{
    return std::popcount(bits[0]) + std::popcount(bits[1]);
}

void ShaderKeywordSet::GetNames(std::vector<std::string>& names) const
{
    names.clear();
    names.reserve(Count());
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (IsEnabled(i))
            names.emplace_back(ShaderKeywordMap::GetName(i));
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSet::ToString(std::string& text) const
{
    std::vector<std::string> names;
    GetNames(names);
    size_t total = 0;
    for (const std::string& n : names)
        total += n.size() + 1;
    text.clear();
    text.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            text += ' ';
        text += names[i];
    }
}

namespace ShaderKeywordMap
{
void Init()
{
    if (g_Keywords != nullptr)
        return;
    g_Keywords = ZORVO_NEW(KeywordRegistry, kMemShader)();
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

void Cleanup()
{
    ZORVO_DELETE(g_Keywords, kMemShader);
    g_Keywords = nullptr;
}

int Find(const char* name)
{
    KeywordRegistry& r = Registry();
    auto it = r.byName.find(Quillon::ShaderString(name));
    return it == r.byName.end() ? -1 : it->second;
}

int Create(const char* name)
{
    KeywordRegistry& r = Registry();
    Quillon::ShaderString key(name);
    auto it = r.byName.find(key);
    if (it != r.byName.end())
        return it->second;
    int count = (int)r.byIndex.size();
    if (count < kMaxShaderKeywords)
    {
        auto inserted = r.byName.emplace(std::move(key), count).first;
        r.byIndex.push_back(&inserted->first);
        return count;
    }
    std::string message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete "
        "some shaders or make them use less keywords.\nKeywords used in project now:",
        kMaxShaderKeywords, name);
    for (const auto& entry : r.byName)
    {
        message += ' ';
        message.append(entry.first.data(), entry.first.size());
    }
    LogMessageOnce(message.c_str(), kModeError, 0);
    return -1;
}

const char* GetName(int index)
{
    KeywordRegistry& r = Registry();
    if (index < 0 || index >= (int)r.byIndex.size())
        return "";
    return r.byIndex[index]->c_str();
}

int Count()
{
    return (int)Registry().byIndex.size();
}
}

void ParseShaderKeywords(const char* text, ShaderKeywordSet& set)
{
    set.Reset();
    if (text == nullptr)
        return;
    const char* p = text;
    while (*p != 0)
    {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p != 0 && *p != ' ')
            ++p;
        if (p == start)
            continue;
        std::string piece(start, p);
        int index = ShaderKeywordMap::Create(piece.c_str());
        if (index >= 0)
            set.Enable(index);
    }
}
