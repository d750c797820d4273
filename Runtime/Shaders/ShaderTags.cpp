#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/ShaderContainers.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <mutex>

namespace Quillon
{
void InitParserStateStack();
void CleanupParserStateStack();

namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const ShaderString& a, const ShaderString& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

struct TagRegistry
{
    ShaderMap<ShaderString, int, CaseInsensitiveLess> ids;
    ShaderVector<const ShaderString*> names;
};

TagRegistry* g_Tags = nullptr;
// Loading threads make shaders (and so look tags up) while the main thread does the same. Re-entrant:
// the registry's first use registers the built-in tags through the lookup itself.
std::recursive_mutex g_TagLock;

TagRegistry& Tags()
{
    if (g_Tags == nullptr)
    {
        g_Tags = ZORVO_NEW(TagRegistry, kMemShader)();
        for (const char* s : {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
                              "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR",
                              "SHADOWSUPPORT"})
            GetShaderTagID(s);
    }
    return *g_Tags;
}
}

int GetShaderTagID(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(g_TagLock);
    TagRegistry& r = Tags();
    ShaderString key(name);
    auto it = r.ids.find(key);
    if (it != r.ids.end())
        return it->second;
    int id = (int)r.ids.size();
    auto inserted = r.ids.emplace(std::move(key), id).first;
    r.names.push_back(&inserted->first);
    return id;
}

const char* GetShaderTagName(int id)
{
    std::lock_guard<std::recursive_mutex> lock(g_TagLock);
    TagRegistry& r = Tags();
    if (id < 0 || id >= (int)r.names.size())
        return "";
    return r.names[id]->c_str();
}

void InitQuillon()
{
    ShaderKeywordMap::Init();
    Tags();
    InitParserStateStack();
}

void CleanupQuillon()
{
    CleanupParserStateStack();
    ReleaseParserSubProgramPool();
    ZORVO_DELETE(g_Tags, kMemShader);
    g_Tags = nullptr;
    ShaderKeywordMap::Cleanup();
}
}
