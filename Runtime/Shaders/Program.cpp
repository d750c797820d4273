#include <algorithm>

#include "Runtime/Shaders/RuntimeShader.h"

namespace Quillon
{
bool PassParameterList::Add(int32_t name, int bytes)
{
    auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it != names.end() && *it == name)
        return false;
    names.insert(it, name);
    byteTotal += bytes;
    return true;
}

SubProgram::SubProgram(const std::string& text, PassParameterList* passParameters)
    : m_Text(text), m_ShaderName(g_CurrentShaderName), m_PassParameters(passParameters)
{
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram != nullptr)
        GetShaderDevice().DestroyGpuProgram(m_GpuProgram);
}

void SubProgram::CreateGpuProgram()
{
    if (m_GpuProgram != nullptr)
        return;
    m_GpuProgram = GetShaderDevice().CreateGpuProgram(m_Text, m_ShaderName);
    if (m_GpuProgram == nullptr)
        return;
    // What the device reflected from the program replaces what the text declared.
    if (!m_GpuProgram->CopyParametersTo(*this))
        m_GpuProgram->TakeDeclaredParameters(*this);
    if (int(textures.size()) > GetShaderDevice().GetCaps().maxTexUnits)
        m_GpuProgram->MarkUnsupported();
    std::string().swap(m_Text);
}

// ---- cache

uint64_t SubProgramCache::Hash(uint64_t w)
{
    uint64_t h = w + (w << 12) + 0x7ED55D16u;
    h = h ^ (h >> 19) ^ 0xC761C23Cu;
    h = h + (h << 5) + 0x165667B1u;
    return h;
}

void SubProgramCache::Clear()
{
    m_Buckets.assign(32, Bucket{});
    for (Bucket& b : m_Buckets)
    {
        b.key.bits[0] = ~uint64_t(0);
        b.key.bits[1] = 0;
        b.value = nullptr;
    }
    m_Count = 0;
}

bool SubProgramCache::Find(const ShaderKeywordSet& key, SubProgram*& value) const
{
    size_t mask = m_Buckets.size() - 1;
    size_t bucket = Hash(key.bits[0]) & mask;
    for (size_t k = 1; k <= m_Buckets.size(); ++k)
    {
        const Bucket& b = m_Buckets[bucket];
        if (b.key == key)
        {
            value = b.value;
            return true;
        }
        if (b.key.bits[0] == ~uint64_t(0) && b.key.bits[1] == 0)
            return false;
        bucket = (bucket + k) & mask;
    }
    return false;
}

void SubProgramCache::Rebuild(size_t count)
{
    std::vector<Bucket> old;
    old.swap(m_Buckets);
    m_Buckets.assign(count, Bucket{});
    for (Bucket& b : m_Buckets)
    {
        b.key.bits[0] = ~uint64_t(0);
        b.key.bits[1] = 0;
        b.value = nullptr;
    }
    m_Count = 0;
    for (const Bucket& b : old)
        if (!(b.key.bits[0] == ~uint64_t(0) && b.key.bits[1] == 0))
            Insert(b.key, b.value);
}

void SubProgramCache::Insert(const ShaderKeywordSet& key, SubProgram* value)
{
    // The empty key itself cannot be stored; a set of every low keyword and none above is never
    // asked for in practice and is simply not cached.
    if (key.bits[0] == ~uint64_t(0) && key.bits[1] == 0)
        return;
    if (m_Count + 1 > m_Buckets.size() / 2)
    {
        size_t n = 32;
        while (!(m_Count + 1 < n / 2))
            n *= 2;
        Rebuild(n);
    }
    size_t mask = m_Buckets.size() - 1;
    size_t bucket = Hash(key.bits[0]) & mask;
    for (size_t k = 1;; ++k)
    {
        Bucket& b = m_Buckets[bucket];
        if (b.key == key)
        {
            b.value = value;
            return;
        }
        if (b.key.bits[0] == ~uint64_t(0) && b.key.bits[1] == 0)
        {
            b.key = key;
            b.value = value;
            ++m_Count;
            return;
        }
        bucket = (bucket + k) & mask;
    }
}

// ---- program

Program::Program(int expectedCount, int stage) : m_Stage(stage)
{
    m_SubPrograms.reserve(expectedCount > 0 ? size_t(expectedCount) : 0);
    m_KeywordSets.reserve(expectedCount > 0 ? size_t(expectedCount) : 0);
}

Program::~Program()
{
    for (SubProgram* sp : m_SubPrograms)
        delete sp;
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    m_HasSubPrograms = true;
    if (subProgram->GetGpuProgram() != nullptr && !subProgram->GetGpuProgram()->IsSupported() &&
        GetShaderDevice().GetRenderer() != 4)
    {
        AddUnsupportedKeywordSet(subProgram->GetKeywords());
        delete subProgram;
        return;
    }
    m_SubPrograms.push_back(subProgram);
    m_KeywordSets.push_back(subProgram->GetKeywords());
}

void Program::UpdateShadowVariantFlag()
{
    m_HasShadowVariants = false;
    for (const ShaderKeywordSet& k : m_KeywordSets)
        if (k.IsEnabled(6) || k.IsEnabled(7) || k.IsEnabled(8))
            m_HasShadowVariants = true;
}

void Program::AddUnsupportedKeywordSet(const ShaderKeywordSet& set)
{
    if (std::find(m_Unsupported.begin(), m_Unsupported.end(), set) == m_Unsupported.end())
        m_Unsupported.push_back(set);
}

void Program::RemoveSubProgramsWithKeywordSets(const std::vector<ShaderKeywordSet>& sets)
{
    m_Cache.Clear();
    for (size_t i = 0; i < m_SubPrograms.size();)
    {
        if (std::find(sets.begin(), sets.end(), m_KeywordSets[i]) != sets.end())
        {
            delete m_SubPrograms[i];
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
        else
            ++i;
    }
}

int Program::FindBestSubProgram(const ShaderKeywordSet& wanted) const
{
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const ShaderKeywordSet& k = m_KeywordSets[i];
        if (std::find(m_Unsupported.begin(), m_Unsupported.end(), k) != m_Unsupported.end())
            continue;
        ShaderKeywordSet both, extra;
        for (int w = 0; w < 2; ++w)
        {
            both.bits[w] = k.bits[w] & wanted.bits[w];
            extra.bits[w] = k.bits[w] & ~wanted.bits[w];
        }
        int score = both.Count() - 16 * extra.Count();
        if (best == -1 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& wanted, ShaderKeywordSet& used, int& status)
{
    status = 0;
    used = wanted;
    if (m_SubPrograms.empty() && gpuProgramID == -1)
        return nullptr;
    SubProgram* cached = nullptr;
    if (m_Cache.Find(wanted, cached))
    {
        if (cached != nullptr)
            used = cached->GetKeywords();
        return cached;
    }
    int index = FindBestSubProgram(wanted);
    SubProgram* found = index >= 0 ? m_SubPrograms[size_t(index)] : nullptr;
    if (found != nullptr)
    {
        used = found->GetKeywords();
        found->CreateGpuProgram();
        bool failed = found->GetGpuProgram() == nullptr || !found->GetGpuProgram()->IsSupported();
        if (failed && GetShaderDevice().GetRenderer() != 4)
        {
            AddUnsupportedKeywordSet(wanted);
            AddUnsupportedKeywordSet(used);
            status = 2;
            m_HasSubPrograms = true;
            return found;
        }
    }
    m_Cache.Insert(wanted, found);
    return found;
}
}
