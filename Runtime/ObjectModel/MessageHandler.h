#pragma once
// Named messages between the components of a game object: the message descriptors, the per-class
// handler tables and the message x class bit matrix that makes "does this class handle it" one test.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;
namespace Zorvo
{
class Component;
}

// Parameter kinds beyond the engine class IDs.
enum MessageParameterKind
{
    kMessageParamNone = 0,
    kMessageParamInt = 100000,
    kMessageParamBool = 100001,
    kMessageParamFloat = 100002,
    kMessageParamManagedObject = 100003,
    kMessageParamCollision = 100004,
    kMessageParamVelocity = 100005,
    kMessageParamRootMotion = 100006,
    kMessageParamCollision2D = 100007,
    kMessageParamAudioMixerFloat = 100008,
    kMessageParamAudioMixerSwitch = 100009,
};

enum MessageOptions
{
    kSendToScripts = 1,
    kDontNumberMessage = 2,
    kDontSendToDisabledScripts = 4,
};

struct MessageDescriptor
{
    const char* name;
    const char* scriptParameterClass; // null when none
    int messageIndex;                 // -1 until numbered
    int parameterKind;
    uint32_t options;
};

struct MessageData
{
    int kind = 0;
    union
    {
        int64_t intValue;
        float floatValue;
        void* pointerValue;
    };
    void* managedObject = nullptr;

    MessageData() : intValue(0) {}
    static MessageData None() { return MessageData(); }
    static MessageData Int(int value) { MessageData d; d.kind = kMessageParamInt; d.intValue = value; return d; }
    static MessageData Bool(bool value) { MessageData d; d.kind = kMessageParamBool; d.intValue = value ? 1 : 0; return d; }
    static MessageData Float(float value) { MessageData d; d.kind = kMessageParamFloat; d.intValue = 0; d.floatValue = value; return d; }
    static MessageData Pointer(int kind, void* value) { MessageData d; d.kind = kind; d.pointerValue = value; return d; }

    int GetInt() const { return int(intValue); }
    bool GetBool() const { return int32_t(intValue) != 0; }
    float GetFloat() const { return floatValue; }
    void* GetPointer() const { return pointerValue; }
};

typedef void (*MessageCallback)(Zorvo::Component& receiver, int messageIndex, MessageData& data);
typedef bool (*CanHandleMessageCallback)(Zorvo::Component& receiver, int messageIndex, MessageData& data);

class MessageForwarder
{
public:
    void RegisterMessageCallback(int messageIndex, MessageCallback callback, int parameterKind);
    void RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback willHandle);
    void AddBaseMessages(const MessageForwarder& base);
    bool HasMessageCallback(const MessageDescriptor& message) const;
    bool WillHandleMessage(Zorvo::Component& receiver, const MessageDescriptor& message) const;
    void HandleMessage(Zorvo::Component& receiver, int messageIndex, MessageData& data) const;

    // The parameter kind registered for the index; 0 when none.
    int GetParameterKind(int messageIndex) const;
    MessageCallback GetOwnCallback(int messageIndex) const;
    MessageCallback GetAllMessagesCallback() const { return m_AllMessages; }

private:
    std::vector<MessageCallback> m_Handlers;
    std::vector<int> m_ParameterKinds;
    MessageCallback m_AllMessages = nullptr;
    CanHandleMessageCallback m_WillHandle = nullptr;
};

class MessageHandler
{
public:
    // Numbers the registered messages (the global list unless another list is given).
    void Initialize();
    void Initialize(const std::vector<MessageDescriptor*>& registered);
    void BuildHandlerMatrix(const std::vector<MessageForwarder>& forwarders);

    bool HasMessageCallback(int classID, int messageIndex) const
    {
        uint32_t bit = uint32_t(messageIndex) * uint32_t(m_ClassCount) + uint32_t(classID);
        if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageIndex) >= uint32_t(m_MessageCount))
            return false;
        return ((m_Matrix[bit >> 5] >> (bit & 31)) & 1u) != 0;
    }
    bool WillHandleMessage(Zorvo::Component& receiver, int classID, int messageIndex) const;
    // Sets or clears one class's bit for one message: a cleared bit keeps the message from the class's
    // components until it is set again (the class keeps its handler).
    void SetHandlerEnabled(int classID, int messageIndex, bool on)
    {
        if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageIndex) >= uint32_t(m_MessageCount))
            return;
        const uint32_t bit = uint32_t(messageIndex) * uint32_t(m_ClassCount) + uint32_t(classID);
        if (on)
            m_Matrix[bit >> 5] |= 1u << (bit & 31);
        else
            m_Matrix[bit >> 5] &= ~(1u << (bit & 31));
    }
    void HandleMessage(Zorvo::Component& receiver, int classID, int messageIndex, MessageData& data) const
    {
        m_Forwarders[size_t(classID)].HandleMessage(receiver, messageIndex, data);
    }

    const char* GetMessageName(int messageIndex) const;
    int GetMessageParameterClassID(int messageIndex) const;
    MessageDescriptor GetMessageDescriptor(int messageIndex) const;
    int GetMessageIndex(const char* name) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }
    size_t GetMatrixBitCount() const { return m_MatrixBits; }
    size_t GetMatrixWordCount() const { return m_Matrix.size(); }

private:
    std::vector<uint32_t> m_Matrix;
    size_t m_MatrixBits = 0;
    std::vector<MessageForwarder> m_Forwarders;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageDescriptor> m_Messages;
    std::map<std::string, int> m_NameToIndex;
};

// The registered message list: the engine's 69 messages, then any registered later, in order.
std::vector<MessageDescriptor*>& GetRegisteredMessages();
void RegisterMessageDescriptor(MessageDescriptor& message);

// Registration and completion (start-up, main thread).
void CreateMessageHandlerTables();
void RegisterMessageHandler(int classID, const MessageDescriptor& message, MessageCallback callback, int parameterKind);
void RegisterAllMessagesHandler(int classID, MessageCallback callback, CanHandleMessageCallback willHandle);
void CompleteMessageHandlerTables();
// The global handler; null before CreateMessageHandlerTables.
MessageHandler* GetMessageHandlerTablesPtr();
MessageHandler& GetMessageHandlerTables();
// Frees the handler and the registration table (class 1's cleanup hook).
void DestroyMessageHandlerTables();
