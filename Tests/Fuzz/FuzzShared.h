#pragma once
// Shared by the fuzz harnesses and their seed generator: a class with fields of every shape, read
// from whatever the fuzzer hands over.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

struct FuzzVector
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector3f)
    float x = 0, y = 0, z = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(z, "z");
    }
};

struct FuzzRef
{
    DECLARE_SERIALIZE(PPtr<Object>)
    int32_t id = 0;
    template<class TF>
    void Transfer(TF& t) { t.TransferPPtr(id); }
};

struct FuzzThing
{
    DECLARE_SERIALIZE(FuzzThing)
    std::string m_Name;
    int32_t m_Value = 0;
    bool m_Flag = false;
    int64_t m_Big = 0;
    double m_Ratio = 0;
    uint16_t m_Small = 0;
    std::vector<FuzzVector> m_Points;
    std::vector<std::string> m_Tags;
    std::vector<uint8_t> m_Bytes;
    std::vector<FuzzRef> m_Refs;
    std::map<std::string, int32_t> m_Table;
    std::vector<std::vector<int32_t>> m_Nested;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Flag, "m_Flag", kAlignBytesFlag);
        t.Transfer(m_Big, "m_Big");
        t.Transfer(m_Ratio, "m_Ratio");
        t.Transfer(m_Small, "m_Small", kAlignBytesFlag);
        t.Transfer(m_Points, "m_Points");
        t.Transfer(m_Tags, "m_Tags");
        t.Transfer(m_Bytes, "m_Bytes", kAlignBytesFlag);
        t.Transfer(m_Refs, "m_Refs");
        t.Transfer(m_Table, "m_Table");
        t.Transfer(m_Nested, "m_Nested");
    }
};

// The same fields under other types and in another order: the tolerant read converts and searches.
struct FuzzThingChanged
{
    DECLARE_SERIALIZE(FuzzThing)
    std::vector<std::vector<int32_t>> m_Nested;
    float m_Value = 0;
    std::string m_Name;
    uint64_t m_Small = 0;
    std::vector<float> m_Bytes;
    std::vector<FuzzVector> m_Points;
    std::vector<std::string> m_Tags;
    int32_t m_Big = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Nested, "m_Nested");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Small, "m_Small");
        t.Transfer(m_Bytes, "m_Bytes");
        t.Transfer(m_Points, "m_Points");
        t.Transfer(m_Tags, "m_Tags");
        t.Transfer(m_Big, "m_Big");
    }
};

inline FuzzThing MakeFuzzThing(int i)
{
    FuzzThing t;
    t.m_Name = "thing" + std::to_string(i);
    t.m_Value = i;
    t.m_Flag = true;
    t.m_Big = int64_t(i) << 40;
    t.m_Ratio = i * 0.5;
    t.m_Small = uint16_t(i * 3);
    t.m_Points = {{1, 2, 3}, {4, 5, float(i)}};
    t.m_Tags = {"a", "bc", std::string(size_t(i), 'x')};
    t.m_Bytes = {1, 2, 3, uint8_t(i)};
    t.m_Refs.resize(2);
    t.m_Table = {{"k", i}};
    t.m_Nested = {{1, 2}, {}, {3}};
    return t;
}
