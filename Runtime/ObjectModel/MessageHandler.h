#pragma once
// Named messages between the components of a game object: the message descriptors, the per-class
// handler tables and the message x class bit matrix that makes "does this class handle it" one test.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
// The message summary (see MessageHandler::MessageSummaryBit) of the messages one receiver of a class
// with an all-messages handler takes through that handler: a script answers for its own methods.
typedef uint64_t (*MessageSummaryCallback)(Zorvo::Component& receiver);
// The quiet form of an int message's callback: where the callback's whole work for this value stays
// within the receiver and bookkeeping (no other callback, script, message, destruction, component
// list or handler change can follow from it), it does that work and answers true; otherwise it does
// nothing and answers false, and the callback itself is called.
typedef bool (*QuietMessageCallback)(Zorvo::Component& receiver, int value);

class MessageForwarder
{
public:
    void RegisterMessageCallback(int messageIndex, MessageCallback callback, int parameterKind);
    void RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback willHandle,
                                     MessageSummaryCallback summary = nullptr);
    void AddBaseMessages(const MessageForwarder& base);
    bool HasMessageCallback(const MessageDescriptor& message) const;
    bool WillHandleMessage(Zorvo::Component& receiver, const MessageDescriptor& message) const;
    // Inline: every message to every receiving component passes here.
    void HandleMessage(Zorvo::Component& receiver, int messageIndex, MessageData& data) const
    {
        if (MessageCallback own = GetOwnCallback(messageIndex))
            own(receiver, messageIndex, data);
        else if (m_AllMessages != nullptr)
            m_AllMessages(receiver, messageIndex, data);
    }

    // The parameter kind registered for the index; 0 when none.
    int GetParameterKind(int messageIndex) const;
    MessageCallback GetOwnCallback(int messageIndex) const
    {
        if (messageIndex < 0 || size_t(messageIndex) >= m_Handlers.size())
            return nullptr;
        return m_Handlers[size_t(messageIndex)];
    }
    MessageCallback GetAllMessagesCallback() const { return m_AllMessages; }
    MessageSummaryCallback GetSummaryCallback() const { return m_Summary; }

private:
    std::vector<MessageCallback> m_Handlers;
    std::vector<int> m_ParameterKinds;
    MessageCallback m_AllMessages = nullptr;
    CanHandleMessageCallback m_WillHandle = nullptr;
    MessageSummaryCallback m_Summary = nullptr;
};

class MessageHandler
{
public:
    MessageHandler();
    ~MessageHandler();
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
    // The callback a component of the class takes the message through while the class's bit is set
    // (its own for the message, else its all-messages handler); null otherwise. One look-up instead of
    // the bit and the forwarder: every message to every component of a game object asks.
    MessageCallback GetDispatchCallback(int classID, int messageIndex) const
    {
        if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageIndex) >= uint32_t(m_MessageCount))
            return nullptr;
        return m_DispatchCallbacks[m_Dispatch[size_t(messageIndex) * size_t(m_ClassCount) + size_t(classID)]];
    }
    bool WillHandleMessage(Zorvo::Component& receiver, int classID, int messageIndex) const;
    // Sets or clears one class's bit for one message: a cleared bit keeps the message from the class's
    // components until it is set again (the class keeps its handler).
    void SetHandlerEnabled(int classID, int messageIndex, bool on);

    // Message summaries: bit (index % 64) stands for the messages with that index modulo 64, so a clear
    // bit proves that none of them reaches the class; a set bit proves nothing. The class summary
    // covers every message the class was built to handle (a handler switched off keeps its bit); the
    // own summary only those with a callback of the class's own, without its all-messages handler.
    static uint64_t MessageSummaryBit(int messageIndex) { return uint64_t(1) << (uint32_t(messageIndex) & 63u); }
    uint64_t GetClassMessageSummary(int classID) const
    {
        return uint32_t(classID) < m_ClassSummary.size() ? m_ClassSummary[size_t(classID)] : 0;
    }
    uint64_t GetOwnMessageSummary(int classID) const
    {
        return uint32_t(classID) < m_OwnSummary.size() ? m_OwnSummary[size_t(classID)] : 0;
    }
    // The summary of one receiver: the class summary, narrowed by the class's summary callback where
    // it has one.
    uint64_t GetReceiverMessageSummary(Zorvo::Component& receiver, int classID) const;
    // Changes whenever a class summary may have grown (new tables, a rebuilt matrix, a handler switched
    // on that the class was not built with); never 0. Summaries cached under an older value are stale.
    uint32_t GetSummaryGeneration() const { return m_SummaryGeneration; }
    // Moves on whenever any handler table's dispatch may have changed (tables made, built, switched or
    // destroyed; a summary generation never moves without it); never 0. Switches that bring every
    // entry back as it was give back the value of that state, never a value of another. Receivers
    // kept under another value than the current one are stale.
    static uint32_t GetDispatchEpoch() { return s_DispatchEpoch.load(std::memory_order_relaxed); }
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
    // The dispatch entry of one bit: an index into m_DispatchCallbacks (0 is null); whether it changed.
    bool StoreDispatch(int classID, int messageIndex, bool on);
    // After a switch changed the entry at the position (from the index given) or widened a summary:
    // moves the epoch on, or back to the epoch of the state the switches started from once every
    // entry is back as it was then.
    void NoteSwitch(size_t position, uint32_t previous, bool widened);

    std::vector<uint32_t> m_Matrix;
    // Per message, per class: the index of the callback of GetDispatchCallback, 0 while the bit is clear.
    std::vector<uint32_t> m_Dispatch;
    std::vector<MessageCallback> m_DispatchCallbacks{nullptr};
    size_t m_MatrixBits = 0;
    std::vector<MessageForwarder> m_Forwarders;
    std::vector<uint64_t> m_ClassSummary;
    std::vector<uint64_t> m_OwnSummary;
    uint32_t m_SummaryGeneration;
    inline static std::atomic<uint32_t> s_DispatchEpoch{1};
    // Fresh epochs come from a counter of their own, so that an epoch given back is never drawn again.
    inline static std::atomic<uint32_t> s_EpochCounter{1};
    static void MoveDispatchEpoch();
    // The entries switched since the start state (position, index then), the start state's epoch and
    // the epoch the last switch left; at most kMaxSwitchedEntries before the state starts over.
    static constexpr size_t kMaxSwitchedEntries = 64;
    std::vector<std::pair<size_t, uint32_t>> m_Switched;
    uint32_t m_StartEpoch = 0;
    uint32_t m_SwitchEpoch = 0;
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
void RegisterAllMessagesHandler(int classID, MessageCallback callback, CanHandleMessageCallback willHandle,
                                MessageSummaryCallback summary = nullptr);
void CompleteMessageHandlerTables();
// The global handler; null before CreateMessageHandlerTables.
MessageHandler* GetMessageHandlerTablesPtr();
MessageHandler& GetMessageHandlerTables();
// The quiet form of a callback, registered with the callback before the tables are completed (whose
// new dispatch epoch then drops every receiver kept before); a callback has at most one, the last
// given; null where it has none. The forms stay for the process: they belong to the callbacks.
void RegisterQuietMessageForm(MessageCallback callback, QuietMessageCallback quiet);
QuietMessageCallback GetQuietMessageForm(MessageCallback callback);
// Frees the handler and the registration table (class 1's cleanup hook).
void DestroyMessageHandlerTables();
