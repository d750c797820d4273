#pragma once
// Per-draw or per-renderer property overrides: an append-only list of typed values keyed by
// property name, with one hash over all values.
#include <cstdint>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"

class MaterialPropertyBlock
{
public:
    struct Property
    {
        int32_t name;
        uint8_t rows;
        uint8_t columns;
        uint8_t texDim;
        int32_t arraySize;
        int32_t offset;
    };

    MaterialPropertyBlock();
    // A block over arrays owned elsewhere (recorded draws); it never grows or frees them.
    MaterialPropertyBlock(const Property* properties, size_t propertyCount, const uint32_t* values, size_t valueCount);

    void AddProperty(int32_t name, const float* values, int rows, int columns, int arraySize);
    void AddFloat(int32_t name, float x);
    void AddVector(int32_t name, const float v[4]);
    void AddColor(int32_t name, const float c[4]);
    void AddMatrix(int32_t name, const float m[16]);
    void AddTexture(int32_t name, int dimension, int textureID);

    void SetTextureID(int32_t name, int dimension, int textureID);
    void SetVector(int32_t name, const float v[4]);
    void SetComponent(int32_t name, int columns, int index, float x);
    void SetFloat(int32_t name, float x) { SetComponent(name, 1, 0, x); }
    void SetColorComponent(int32_t name, int columns, int index, float x);

    const float* FindValues(int32_t name, int rows, int columns) const;
    const float* GetFloat(int32_t name) const { return FindValues(name, 1, 1); }
    const float* GetVector(int32_t name) const { return FindValues(name, 1, 4); }
    bool GetColor(int32_t name, float out[4]) const;

    void ComputeHash();
    void ResetHash();
    uint32_t GetHash() const { return m_Hash; }
    static uint32_t EmptyHash();

    size_t GetPropertyCount() const { return m_Owned ? m_Properties.size() : m_BorrowedPropertyCount; }
    const Property& GetProperty(size_t i) const { return PropertiesData()[i]; }
    bool IsOwned() const { return m_Owned; }
    // The entries and the value words they index (by Property::offset), for code that copies a block.
    const Property* GetProperties() const { return PropertiesData(); }
    const uint32_t* GetValueWords() const { return ValuesData(); }
    size_t GetValueWordCount() const { return ValueCount(); }
    void Clear();

private:
    const Property* PropertiesData() const { return m_Owned ? m_Properties.data() : m_BorrowedProperties; }
    const uint32_t* ValuesData() const { return m_Owned ? m_Values.data() : m_BorrowedValues; }
    size_t ValueCount() const { return m_Owned ? m_Values.size() : m_BorrowedValueCount; }
    int FindFirst(int32_t name) const;
    bool Matches(int index, int rows, int columns) const;

    std::vector<Property, stl_allocator<Property, kMemShader>> m_Properties;
    std::vector<uint32_t, stl_allocator<uint32_t, kMemShader>> m_Values;
    uint32_t m_Hash;
    bool m_Owned = true;
    const Property* m_BorrowedProperties = nullptr;
    size_t m_BorrowedPropertyCount = 0;
    const uint32_t* m_BorrowedValues = nullptr;
    size_t m_BorrowedValueCount = 0;
};
