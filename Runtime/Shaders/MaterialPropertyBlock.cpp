#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <cstring>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/Hash.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char kDifferentProperty[] = "The material property is different from already stored property.";

bool Linear()
{
    return ::GetActiveColorSpace() == 1;
}
}

MaterialPropertyBlock::MaterialPropertyBlock() : m_Hash(EmptyHash()) {}

MaterialPropertyBlock::MaterialPropertyBlock(const Property* properties, size_t propertyCount, const uint32_t* values, size_t valueCount)
    : m_Hash(EmptyHash()), m_Owned(false), m_BorrowedProperties(properties), m_BorrowedPropertyCount(propertyCount),
      m_BorrowedValues(values), m_BorrowedValueCount(valueCount)
{
}

uint32_t MaterialPropertyBlock::EmptyHash()
{
    static const uint32_t hash = MurmurHash2A(nullptr, 0, 0x9747b28c);
    return hash;
}

void MaterialPropertyBlock::Clear()
{
    if (!m_Owned)
        return;
    m_Properties.clear();
    m_Values.clear();
    ResetHash();
}

void MaterialPropertyBlock::AddProperty(int32_t name, const float* values, int rows, int columns, int arraySize)
{
    if (!m_Owned || rows <= 0 || columns <= 0 || arraySize <= 0)
        return;
    if (m_Properties.size() == m_Properties.capacity())
        m_Properties.reserve(m_Properties.empty() ? 1 : m_Properties.size() * 2);
    Property p{name, uint8_t(rows), uint8_t(columns), 0, arraySize, int32_t(m_Values.size())};
    m_Properties.push_back(p);
    size_t words = size_t(rows) * size_t(columns) * size_t(arraySize);
    size_t start = m_Values.size();
    m_Values.reserve(start + words);
    m_Values.resize(start + words);
    std::memcpy(m_Values.data() + start, values, words * 4);
}

void MaterialPropertyBlock::AddFloat(int32_t name, float x) { AddProperty(name, &x, 1, 1, 1); }
void MaterialPropertyBlock::AddVector(int32_t name, const float v[4]) { AddProperty(name, v, 1, 4, 1); }
void MaterialPropertyBlock::AddMatrix(int32_t name, const float m[16]) { AddProperty(name, m, 4, 4, 1); }

void MaterialPropertyBlock::AddColor(int32_t name, const float c[4])
{
    float v[4] = {c[0], c[1], c[2], c[3]};
    if (Linear())
        for (int i = 0; i < 3; ++i)
            v[i] = GammaToLinearSpace(v[i]);
    AddProperty(name, v, 1, 4, 1);
}

void MaterialPropertyBlock::AddTexture(int32_t name, int dimension, int textureID)
{
    float word;
    std::memcpy(&word, &textureID, 4);
    AddProperty(name, &word, 1, 1, 1);
    if (m_Owned && !m_Properties.empty())
        m_Properties.back().texDim = uint8_t(dimension);
}

int MaterialPropertyBlock::FindFirst(int32_t name) const
{
    for (size_t i = 0; i < GetPropertyCount(); ++i)
        if (PropertiesData()[i].name == name)
            return int(i);
    return -1;
}

bool MaterialPropertyBlock::Matches(int index, int rows, int columns) const
{
    const Property& p = PropertiesData()[index];
    return p.rows == rows && p.columns == columns && p.arraySize == 1;
}

void MaterialPropertyBlock::SetTextureID(int32_t name, int dimension, int textureID)
{
    int i = FindFirst(name);
    if (i < 0)
    {
        AddTexture(name, dimension, textureID);
        return;
    }
    if (!m_Owned || !Matches(i, 1, 1))
    {
        LogMessage(kDifferentProperty, 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    std::memcpy(&m_Values[size_t(m_Properties[size_t(i)].offset)], &textureID, 4);
    m_Properties[size_t(i)].texDim = uint8_t(dimension);
}

void MaterialPropertyBlock::SetVector(int32_t name, const float v[4])
{
    int i = FindFirst(name);
    if (i < 0)
    {
        AddVector(name, v);
        return;
    }
    if (!m_Owned || !Matches(i, 1, 4))
    {
        LogMessage(kDifferentProperty, 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    std::memcpy(&m_Values[size_t(m_Properties[size_t(i)].offset)], v, 16);
}

void MaterialPropertyBlock::SetComponent(int32_t name, int columns, int index, float x)
{
    if (columns < 1 || columns > 4 || index < 0 || index >= columns)
        return;
    int i = FindFirst(name);
    if (i < 0)
    {
        float v[4] = {0, 0, 0, 0};
        v[index] = x;
        AddProperty(name, v, 1, columns, 1);
        return;
    }
    if (!m_Owned || !Matches(i, 1, columns))
    {
        LogMessage(kDifferentProperty, 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    std::memcpy(&m_Values[size_t(m_Properties[size_t(i)].offset + index)], &x, 4);
}

void MaterialPropertyBlock::SetColorComponent(int32_t name, int columns, int index, float x)
{
    SetComponent(name, columns, index, Linear() ? GammaToLinearSpace(x) : x);
}

const float* MaterialPropertyBlock::FindValues(int32_t name, int rows, int columns) const
{
    for (size_t i = 0; i < GetPropertyCount(); ++i)
    {
        const Property& p = PropertiesData()[i];
        if (p.name == name && p.rows == rows && p.columns == columns)
        {
            size_t end = size_t(p.offset) + size_t(rows) * size_t(columns);
            if (p.offset < 0 || end > ValueCount())
                return nullptr; // a borrowed descriptor that points outside its values
            return reinterpret_cast<const float*>(ValuesData() + p.offset);
        }
    }
    return nullptr;
}

bool MaterialPropertyBlock::GetColor(int32_t name, float out[4]) const
{
    const float* v = FindValues(name, 1, 4);
    if (v == nullptr)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = Linear() && i < 3 ? LinearToGammaSpace(v[i]) : v[i];
    return true;
}

void MaterialPropertyBlock::ComputeHash()
{
    m_Hash = MurmurHash2A(ValuesData(), uint32_t(ValueCount() * 4), 0x9747b28c);
}

void MaterialPropertyBlock::ResetHash()
{
    m_Hash = EmptyHash();
}
