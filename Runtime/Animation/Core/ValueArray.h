#pragma once
// The animated values of a controller, a clip or a binding set: a table that names each value
// (ID, kind, type, slot) and stores of values by type.
#include "Runtime/Animation/Core/Blob.h"
#include "Runtime/Animation/Core/Float4.h"

namespace animcore
{
enum ValueType
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ValueConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    DECLARE_BLOB_SERIALIZE(ValueArrayConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_Count, m_ValueArray, "m_ValueArray", transfer);
    }
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;

    DECLARE_BLOB_SERIALIZE(ValueArray)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_BoolCount, m_BoolValues, "m_BoolValues", transfer);
        if constexpr (requires { TransferFunction::IsReading(); })
            if constexpr (TransferFunction::IsReading())
            {
                // Arrays may be read as raw bytes: any byte but 0 is true.
                uint8_t* bytes = reinterpret_cast<uint8_t*>(m_BoolValues.Get());
                for (uint32_t i = 0; bytes != nullptr && i < m_BoolCount; ++i)
                    bytes[i] = bytes[i] != 0 ? 1 : 0;
            }
        transfer.Align();
        TransferBlobArray(m_IntCount, m_IntValues, "m_IntValues", transfer);
        TransferBlobArray(m_FloatCount, m_FloatValues, "m_FloatValues", transfer);
        TransferBlobArray(m_PositionCount, m_PositionValues, "m_PositionValues", transfer);
        TransferBlobArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", transfer);
        TransferBlobArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", transfer);
    }
};

namespace AnimationBlob
{
// The first value with that ID, in table order; -1 when none or without a table.
int32_t FindIndexById(const ValueArrayConstant* values, uint32_t id);
} // namespace AnimationBlob
} // namespace animcore
