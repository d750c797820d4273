#pragma once
// Keyword registry and the 128-bit keyword set that selects shader variants.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxShaderKeywords = 128;

struct ShaderKeywordSet
{
    uint64_t bits[2] = {0, 0};

    void Enable(int index) { bits[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(int index) { bits[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    bool IsEnabled(int index) const { return (bits[index >> 6] >> (index & 63)) & 1; }
    void Reset() { bits[0] = bits[1] = 0; }
    bool IsEmpty() const { return (bits[0] | bits[1]) == 0; }
    int Count() const;
    ShaderKeywordSet& operator|=(const ShaderKeywordSet& o)
    {
        bits[0] |= o.bits[0];
        bits[1] |= o.bits[1];
        return *this;
    }
    bool operator==(const ShaderKeywordSet& o) const { return bits[0] == o.bits[0] && bits[1] == o.bits[1]; }
    bool operator!=(const ShaderKeywordSet& o) const { return !(*this == o); }

    // Names of the set bits sorted by byte order.
    void GetNames(std::vector<std::string>& names) const;
    // The sorted names joined by single spaces.
    void ToString(std::string& text) const;
};

namespace ShaderKeywordMap
{
void Init();
void Cleanup();
// Index of the name, registering it while fewer than 128 exist; -1 (logged once) past the limit.
int Create(const char* name);
// Index of a registered name, -1 when unknown; registers nothing.
int Find(const char* name);
const char* GetName(int index);
int Count();
}

// Clears the set and enables every space-separated keyword of the text.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& set);
