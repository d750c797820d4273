#include "Runtime/Network/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Net/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/Transform.h"

namespace
{
ScriptStateSerializer gScriptStateSerializer = nullptr;

// The record form of a view identifier: level prefix, number, type, little-endian.
struct StatePackerViewIDRecord
{
    uint32_t words[3];
};
} // namespace

StatePacker::StatePacker(BitStream& stream, std::vector<uint8_t>* newState, const std::vector<uint8_t>* previousState, bool reading)
    : m_Stream(stream), m_Reading(reading), m_Previous(previousState), m_NewState(newState)
{
}

void StatePacker::ReadPrevious(void* value, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(value);
    for (size_t i = 0; i < size; ++i)
    {
        const size_t at = m_PreviousOffset + i;
        out[i] = m_Previous != nullptr && at < m_Previous->size() ? (*m_Previous)[at] : 0;
    }
    m_PreviousOffset += size;
}

void StatePacker::Record(const void* value, size_t size)
{
    if (m_NewState == nullptr)
        return;
    if (m_NewState->size() < m_NewOffset + size)
        m_NewState->resize(m_NewOffset + size);
    std::memcpy(m_NewState->data() + m_NewOffset, value, size);
    m_NewOffset += size;
}

bool StatePacker::ReadBigEndian32(uint32_t& value) { return m_Stream.ReadBigEndian32(value); }
void StatePacker::WriteBigEndian32(uint32_t value) { m_Stream.WriteBigEndian32(value); }

template<class T, class Read, class Write>
void StatePacker::SerializeWhole(T& value, Read read, Write write)
{
    if (m_Reading)
    {
        if (!read(value))
            m_Ok = false;
    }
    else
    {
        write(value);
        m_Written = true;
    }
}

template<class T, class Read>
void StatePacker::ReadChanged(T& value, const T& previous, Read read)
{
    bool changed = false;
    if (!m_Stream.ReadBit(changed))
    {
        m_Ok = false;
        value = previous;
    }
    else if (!changed)
        value = previous;
    else if (!read(value))
        m_Ok = false;
}

template<class T, class Read, class Write, class Same>
void StatePacker::SerializeChanged(T& value, Read read, Write write, Same same)
{
    if (!IsDelta())
    {
        SerializeWhole(value, read, write);
        return;
    }
    T previous{};
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        ReadChanged(value, previous, read);
        Record(&value, sizeof(T));
        return;
    }
    if (same(value, previous))
    {
        // The previous value stays in the record, so small drifts add up until they exceed the
        // threshold.
        m_Stream.WriteBit(false);
        Record(&previous, sizeof(T));
        return;
    }
    m_Stream.WriteBit(true);
    write(value);
    Record(&value, sizeof(T));
    m_Written = true;
}

void StatePacker::SerializeBool(bool& value)
{
    const auto read = [this](bool& v) { return m_Stream.ReadBit(v); };
    const auto write = [this](bool v) { m_Stream.WriteBit(v); };
    if (!IsDelta())
    {
        SerializeWhole(value, read, write);
        return;
    }
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        if (!read(value))
            m_Ok = false;
        const uint8_t recorded = value ? 1 : 0;
        Record(&recorded, 1);
        return;
    }
    write(value);
    const uint8_t current = value ? 1 : 0;
    if (current == (previous != 0 ? 1 : 0))
        Record(&previous, 1);
    else
    {
        Record(&current, 1);
        m_Written = true;
    }
}

void StatePacker::SerializeByte(uint8_t& value)
{
    SerializeChanged(
        value, [this](uint8_t& v) { return m_Stream.Read(v); }, [this](uint8_t v) { m_Stream.Write(v); },
        [](uint8_t v, uint8_t previous) { return v == previous; });
}

void StatePacker::SerializeInt(int32_t& value)
{
    const auto read = [this](int32_t& v) {
        uint32_t bits = 0;
        if (!ReadBigEndian32(bits))
            return false;
        v = int32_t(bits);
        return true;
    };
    SerializeChanged(
        value, read, [this](int32_t v) { WriteBigEndian32(uint32_t(v)); },
        [](int32_t v, int32_t previous) { return v == previous; });
}

void StatePacker::SerializeFloat(float& value, float threshold)
{
    const auto read = [this](float& v) {
        uint32_t bits = 0;
        if (!ReadBigEndian32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    };
    const auto write = [this](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        WriteBigEndian32(bits);
    };
    SerializeChanged(value, read, write, [threshold](float v, float previous) { return std::fabs(v - previous) <= threshold; });
}

void StatePacker::SerializeVector3(Vector3f& value, float threshold)
{
    SerializeFloat(value.x, threshold);
    SerializeFloat(value.y, threshold);
    SerializeFloat(value.z, threshold);
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float threshold)
{
    SerializeFloat(value.x, threshold);
    SerializeFloat(value.y, threshold);
    SerializeFloat(value.z, threshold);
    SerializeFloat(value.w, threshold);
}

void StatePacker::SerializeViewID(NetworkViewID& value)
{
    const auto read = [this](NetworkViewID& v) { return v.ReadPacked(m_Stream); };
    const auto write = [this](const NetworkViewID& v) { v.WritePacked(m_Stream); };
    if (!IsDelta())
    {
        SerializeWhole(value, read, write);
        return;
    }
    StatePackerViewIDRecord record;
    ReadPrevious(&record, sizeof(record));
    const NetworkViewID previous{record.words[0], record.words[1], record.words[2]};
    if (m_Reading)
    {
        ReadChanged(value, previous, read);
    }
    else if (value == previous)
    {
        m_Stream.WriteBit(false);
        value = previous;
    }
    else
    {
        m_Stream.WriteBit(true);
        write(value);
        m_Written = true;
    }
    const StatePackerViewIDRecord out{{value.levelPrefix, value.m_ID, value.m_Type}};
    Record(&out, sizeof(out));
}

void StatePacker::SerializeBytes(uint8_t* bytes, size_t length)
{
    SerializeWhole(
        bytes, [this, length](uint8_t* to) { return m_Stream.ReadBytes(to, length); },
        [this, length](const uint8_t* from) { m_Stream.WriteBytes(from, length); });
}

void WriteRPCString(BitStream& stream, const char* text)
{
    const size_t length = std::min<size_t>(std::strlen(text), 0xFFFF);
    stream.WriteBigEndian16(uint16_t(length));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(text), length);
}

bool ReadRPCString(BitStream& stream, std::string& text)
{
    constexpr size_t kDecodeBuffer = 4096; // terminator included
    uint16_t length = 0;
    if (!stream.ReadBigEndian16(length))
        return false;
    if (size_t(length) >= kDecodeBuffer)
    {
        stream.IgnoreBits(size_t(length) * 8);
        return false;
    }
    text.resize(length);
    return stream.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
}

bool SerializeTransformState(Transform& transform, StatePacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.SerializeVector3(position, 0.00001f);
    packer.SerializeQuaternion(rotation, 0.0001f);
    packer.SerializeVector3(scale, 0.00001f);
    if (packer.IsReading())
        transform.SetLocalTRS(position, rotation, scale);
    return packer.HasWritten();
}

namespace
{
IRigidbodyNetworkProvider* gRigidbodyNetworkProvider = nullptr;
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
} // namespace

void SetRigidbodyNetworkProvider(IRigidbodyNetworkProvider* provider) { gRigidbodyNetworkProvider = provider; }

bool SerializeRigidbodyState(Zorvo::Component& rigidbody, StatePacker& packer)
{
    if (gRigidbodyNetworkProvider == nullptr)
        return false;
    RigidbodyNetworkState state;
    if (packer.IsWriting())
        gRigidbodyNetworkProvider->GetState(rigidbody, state);
    Vector3f position(state.position[0], state.position[1], state.position[2]);
    Quaternionf rotation(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]);
    Vector3f velocity(state.velocity[0], state.velocity[1], state.velocity[2]);
    Vector3f angular(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]);
    packer.SerializeVector3(position, 0.00001f);
    packer.SerializeQuaternion(rotation, 0.0001f);
    packer.SerializeVector3(velocity, 0.00001f);
    packer.SerializeVector3(angular, 0.00001f);
    if (packer.IsReading())
    {
        state = RigidbodyNetworkState{{position.x, position.y, position.z},
                                      {rotation.x, rotation.y, rotation.z, rotation.w},
                                      {velocity.x, velocity.y, velocity.z},
                                      {angular.x, angular.y, angular.z}};
        gRigidbodyNetworkProvider->SetState(rigidbody, state);
    }
    return packer.HasWritten();
}

void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { gAnimationStateNetworkProvider = provider; }

bool SerializeAnimationState(Zorvo::Component& animation, StatePacker& packer)
{
    if (gAnimationStateNetworkProvider == nullptr)
        return false;
    const int count = std::max(0, gAnimationStateNetworkProvider->GetStateCount(animation));
    NetVector<AnimationStateNetworkValues> states(static_cast<size_t>(count));
    if (packer.IsWriting() && count > 0)
        gAnimationStateNetworkProvider->GetStates(animation, states.data(), count);
    for (AnimationStateNetworkValues& state : states)
    {
        packer.SerializeBool(state.enabled);
        packer.SerializeFloat(state.weight, 0.01f);
        packer.SerializeFloat(state.time, 0.01f);
    }
    if (packer.IsReading() && count > 0)
        gAnimationStateNetworkProvider->SetStates(animation, states.data(), count);
    return packer.HasWritten();
}

void SetScriptStateSerializer(ScriptStateSerializer serializer) { gScriptStateSerializer = serializer; }

bool SerializeScriptState(MonoBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    if (gScriptStateSerializer == nullptr)
        return false;
    return gScriptStateSerializer(script, packer, info);
}
