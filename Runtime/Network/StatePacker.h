#pragma once
// Reads or writes the values of one state message or one remote call's parameters over a bit stream.
// With a new-state record the writer sends only what changed since the previous record (a change bit
// per value, bools always) and records what the receiver now holds; the reader mirrors it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

class BitStream;
struct Vector3f;
struct Quaternionf;
class Transform;
class MonoBehaviour;
namespace Zorvo
{
class Component;
}

class StatePacker
{
public:
    StatePacker(BitStream& stream, std::vector<uint8_t>* newState, const std::vector<uint8_t>* previousState, bool reading);
    // Plain decoding or encoding without any state.
    StatePacker(BitStream& stream, bool reading) : StatePacker(stream, nullptr, nullptr, reading) {}

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasWritten() const { return m_Written; }
    bool IsOk() const { return m_Ok; }
    BitStream& GetStream() { return m_Stream; }

    void SerializeBool(bool& value);
    void SerializeByte(uint8_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float threshold = 0.0f);
    void SerializeVector3(Vector3f& value, float threshold = 0.0f);
    void SerializeQuaternion(Quaternionf& value, float threshold = 0.0f);
    void SerializeViewID(NetworkViewID& value);
    // Only without delta.
    void SerializeBytes(uint8_t* bytes, size_t length);

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    void ReadPrevious(void* value, size_t size);
    void Record(const void* value, size_t size);
    bool ReadBigEndian32(uint32_t& value);
    void WriteBigEndian32(uint32_t value);
    // One value in full, as it goes without delta.
    template<class T, class Read, class Write>
    void SerializeWhole(T& value, Read read, Write write);
    // The reading side of a change bit: the previous value when the bit is clear or missing.
    template<class T, class Read>
    void ReadChanged(T& value, const T& previous, Read read);
    // A value behind a change bit against the previous record (in full without delta); `same`
    // decides whether the writer may send the bit alone.
    template<class T, class Read, class Write, class Same>
    void SerializeChanged(T& value, Read read, Write write, Same same);

    BitStream& m_Stream;
    bool m_Reading;
    const std::vector<uint8_t>* m_Previous;
    size_t m_PreviousOffset = 0;
    std::vector<uint8_t>* m_NewState;
    size_t m_NewOffset = 0;
    bool m_Written = false;
    bool m_Ok = true;
};

// Texts in remote-call parameters: a 16-bit big-endian byte count, then the UTF-8 bytes. Reading takes
// texts up to 4095 bytes (false otherwise: a longer text is skipped when its bytes are present).
void WriteRPCString(BitStream& stream, const char* text);
bool ReadRPCString(BitStream& stream, std::string& text);

// What a script's state callback and a remote call receive about the message.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

// The observed-component serializers; each answers whether the packer wrote anything the receiver needs.
bool SerializeTransformState(Transform& transform, StatePacker& packer);

// Rigidbodies go through the 3D physics module, which installs its view of a body's state when it
// exists; without one nothing is serialized (false). Order on the wire: position, rotation,
// velocity, angular velocity.
struct RigidbodyNetworkState
{
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    float velocity[3] = {0, 0, 0};
    float angularVelocity[3] = {0, 0, 0};
};
class IRigidbodyNetworkProvider
{
public:
    virtual ~IRigidbodyNetworkProvider() = default;
    virtual void GetState(Zorvo::Component& rigidbody, RigidbodyNetworkState& state) = 0;
    virtual void SetState(Zorvo::Component& rigidbody, const RigidbodyNetworkState& state) = 0;
};
void SetRigidbodyNetworkProvider(IRigidbodyNetworkProvider* provider);
bool SerializeRigidbodyState(Zorvo::Component& rigidbody, StatePacker& packer);

// Animations go through the animation module's provider; without one nothing is serialized (false).
// Per state, in the animation's order (both peers hold the same states): enabled, weight, time.
struct AnimationStateNetworkValues
{
    bool enabled = false;
    float weight = 0.0f;
    float time = 0.0f;
};
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int GetStateCount(Zorvo::Component& animation) = 0;
    virtual void GetStates(Zorvo::Component& animation, AnimationStateNetworkValues* states, int count) = 0;
    // Setting a time applies the state's wrap mode.
    virtual void SetStates(Zorvo::Component& animation, const AnimationStateNetworkValues* states, int count) = 0;
};
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
bool SerializeAnimationState(Zorvo::Component& animation, StatePacker& packer);

// Scripts serialize themselves through their state callback; the scripting layer installs the call
// (none: nothing is serialized).
typedef bool (*ScriptStateSerializer)(MonoBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info);
void SetScriptStateSerializer(ScriptStateSerializer serializer);
bool SerializeScriptState(MonoBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info);
