#include "Runtime/ObjectModel/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Utilities/Log.h"

// ---- MessageForwarder -------------------------------------------------------------------------------

void MessageForwarder::RegisterMessageCallback(int messageIndex, MessageCallback callback, int parameterKind)
{
    if (messageIndex < 0)
        return;
    if (m_Handlers.size() < size_t(messageIndex) + 1)
    {
        m_Handlers.resize(size_t(messageIndex) + 1, nullptr);
        m_ParameterKinds.resize(size_t(messageIndex) + 1, 0);
    }
    m_Handlers[size_t(messageIndex)] = callback;
    m_ParameterKinds[size_t(messageIndex)] = parameterKind;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback willHandle,
                                                   MessageSummaryCallback summary)
{
    m_AllMessages = callback;
    m_WillHandle = willHandle;
    m_Summary = summary;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    size_t size = std::max(m_Handlers.size(), base.m_Handlers.size());
    m_Handlers.resize(size, nullptr);
    m_ParameterKinds.resize(size, 0);
    for (size_t i = 0; i < base.m_Handlers.size(); ++i)
    {
        if (m_Handlers[i] == nullptr && base.m_Handlers[i] != nullptr)
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_ParameterKinds[i] = base.m_ParameterKinds[i];
        }
    }
    if (m_AllMessages == nullptr)
        m_AllMessages = base.m_AllMessages;
}

int MessageForwarder::GetParameterKind(int messageIndex) const
{
    if (messageIndex < 0 || size_t(messageIndex) >= m_ParameterKinds.size())
        return 0;
    return m_ParameterKinds[size_t(messageIndex)];
}

bool MessageForwarder::HasMessageCallback(const MessageDescriptor& message) const
{
    if (GetOwnCallback(message.messageIndex) != nullptr)
        return true;
    return m_AllMessages != nullptr && (message.options & kSendToScripts) != 0;
}

bool MessageForwarder::WillHandleMessage(Zorvo::Component& receiver, const MessageDescriptor& message) const
{
    if (GetOwnCallback(message.messageIndex) != nullptr)
        return true;
    if (m_AllMessages != nullptr && (message.options & kSendToScripts) != 0)
    {
        // A class that inherited an all-messages handler without a check of its own cannot be asked;
        // it is taken to handle the message, as its matrix bit says.
        if (m_WillHandle == nullptr)
            return true;
        MessageData empty;
        return m_WillHandle(receiver, message.messageIndex, empty);
    }
    return false;
}

// ---- MessageHandler ---------------------------------------------------------------------------------------

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Summary generations are unique across handler tables, so that a summary cached under one table is
// stale under the next.
uint32_t NextSummaryGeneration()
{
    static uint32_t last = 0;
    if (++last == 0)
        ++last;
    return last;
}
} // namespace

MessageHandler::MessageHandler() : m_SummaryGeneration(NextSummaryGeneration()) { MoveDispatchEpoch(); }

MessageHandler::~MessageHandler() { MoveDispatchEpoch(); }

void MessageHandler::MoveDispatchEpoch()
{
    uint32_t next = s_EpochCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (next == 0)
        next = s_EpochCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    s_DispatchEpoch.store(next, std::memory_order_relaxed);
}

void MessageHandler::Initialize() { Initialize(GetRegisteredMessages()); }

void MessageHandler::Initialize(const std::vector<MessageDescriptor*>& registered)
{
    m_SummaryGeneration = NextSummaryGeneration();
    MoveDispatchEpoch();
    std::map<const char*, MessageDescriptor*, CStringLess> byName;
    for (MessageDescriptor* message : registered)
    {
        if ((message->options & kDontNumberMessage) != 0)
            continue;
        auto inserted = byName.insert(std::make_pair(message->name, message));
        if (inserted.second)
            continue;
        const MessageDescriptor& first = *inserted.first->second;
        std::string conflict = std::string("There are conflicting definitions of the message: ") + message->name +
                               ". The parameter of one message has to be the same across all definitions of that "
                               "message.";
        if (first.parameterKind != message->parameterKind)
            LogMessage(conflict.c_str(), 0, "", 0, kModeError, 0);
        if (!SameText(first.scriptParameterClass, message->scriptParameterClass))
            LogMessage(conflict.c_str(), 0, "", 0, kModeError, 0);
        if (first.options != message->options)
            LogMessage((std::string("There are conflicting options of the message: ") + message->name).c_str(), 0,
                       "", 0, kModeError, 0);
    }

    m_Messages.clear();
    m_NameToIndex.clear();
    m_Messages.resize(byName.size());
    int index = 0;
    for (const auto& entry : byName)
    {
        m_NameToIndex[entry.first] = index;
        m_Messages[size_t(index)] = *entry.second;
        m_Messages[size_t(index)].messageIndex = index;
        ++index;
    }
    m_MessageCount = int(m_Messages.size());

    for (MessageDescriptor* message : registered)
    {
        if ((message->options & kDontNumberMessage) != 0)
            continue;
        auto it = m_NameToIndex.find(message->name);
        if (it != m_NameToIndex.end())
            message->messageIndex = it->second;
    }
}

void MessageHandler::BuildHandlerMatrix(const std::vector<MessageForwarder>& forwarders)
{
    m_Forwarders = forwarders;
    m_ClassCount = int(m_Forwarders.size());
    m_MessageCount = int(m_Messages.size());
    m_MatrixBits = size_t(m_ClassCount) * size_t(m_MessageCount);
    m_Matrix.assign((m_MatrixBits + 31) / 32, 0u);
    if (m_MatrixBits == 0)
        std::vector<uint32_t>().swap(m_Matrix);
    m_ClassSummary.assign(size_t(m_ClassCount), 0);
    m_OwnSummary.assign(size_t(m_ClassCount), 0);
    m_Dispatch.assign(m_MatrixBits, 0);
    m_DispatchCallbacks.assign(1, nullptr);
    m_SummaryGeneration = NextSummaryGeneration();
    MoveDispatchEpoch();

    for (int c = 0; c < m_ClassCount; ++c)
    {
        const MessageForwarder& forwarder = m_Forwarders[size_t(c)];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageDescriptor& message = m_Messages[size_t(m)];
            if (!forwarder.HasMessageCallback(message))
                continue;
            int registeredKind = forwarder.GetParameterKind(m);
            if (registeredKind != 0 && registeredKind != message.parameterKind)
            {
                char buffer[4096];
                std::snprintf(buffer, sizeof(buffer),
                              "The message: %s in the class with classID: %d uses a parameter type that is different "
                              "from the message's parameter type: %d != %d.",
                              message.name, c, registeredKind, message.parameterKind);
                LogMessage(buffer, 0, "", 0, kModeError, 0);
                continue;
            }
            size_t bit = size_t(m) * size_t(m_ClassCount) + size_t(c);
            m_Matrix[bit >> 5] |= 1u << (bit & 31);
            StoreDispatch(c, m, true);
            m_ClassSummary[size_t(c)] |= MessageSummaryBit(m);
            if (forwarder.GetOwnCallback(m) != nullptr)
                m_OwnSummary[size_t(c)] |= MessageSummaryBit(m);
        }
    }
    // Again once filled: receivers kept by a message sent while the table was being filled (a log
    // callback's) were kept from a part-built table.
    MoveDispatchEpoch();
}

void MessageHandler::SetHandlerEnabled(int classID, int messageIndex, bool on)
{
    if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageIndex) >= uint32_t(m_MessageCount))
        return;
    const size_t position = size_t(messageIndex) * size_t(m_ClassCount) + size_t(classID);
    const uint32_t previous = m_Dispatch[position];
    const bool changed = StoreDispatch(classID, messageIndex, on);
    bool widened = false;
    if (!on)
        m_Matrix[position >> 5] &= ~(1u << (position & 31));
    else
    {
        m_Matrix[position >> 5] |= 1u << (position & 31);
        // Switching a built handler back on (every fixed step does) leaves the summaries as they are;
        // a message the class was not built with widens them.
        const uint64_t summaryBit = MessageSummaryBit(messageIndex);
        const bool own = m_Forwarders[size_t(classID)].GetOwnCallback(messageIndex) != nullptr;
        if ((m_ClassSummary[size_t(classID)] & summaryBit) == 0 || (own && (m_OwnSummary[size_t(classID)] & summaryBit) == 0))
        {
            m_ClassSummary[size_t(classID)] |= summaryBit;
            if (own)
                m_OwnSummary[size_t(classID)] |= summaryBit;
            m_SummaryGeneration = NextSummaryGeneration();
            widened = true;
        }
    }
    // Only a changed entry (or a widened summary) makes kept receivers stale: a switch to the state
    // the handler is in, or of a message the class has no handler for, keeps them.
    if (changed || widened)
        NoteSwitch(position, previous, widened);
}

void MessageHandler::NoteSwitch(size_t position, uint32_t previous, bool widened)
{
    // The switches are counted from the state the table was in when the epoch last moved for
    // something else (a table made, built or destroyed, a summary widened): the receivers kept under
    // that state's epoch hold again once every entry is back as it was then, as when the physics
    // step switches the colliders' handlers off and on again.
    const uint32_t current = GetDispatchEpoch();
    if (current != m_SwitchEpoch)
    {
        m_Switched.clear();
        m_StartEpoch = current;
    }
    auto found = std::find_if(m_Switched.begin(), m_Switched.end(),
                              [position](const std::pair<size_t, uint32_t>& e) { return e.first == position; });
    if (found == m_Switched.end())
        m_Switched.emplace_back(position, previous);
    else if (found->second == m_Dispatch[position])
        m_Switched.erase(found);
    if (m_Switched.empty() && !widened)
        s_DispatchEpoch.store(m_StartEpoch, std::memory_order_relaxed);
    else
    {
        // A fresh epoch is never one handed out before, also not one given back.
        MoveDispatchEpoch();
        if (widened || m_Switched.size() > kMaxSwitchedEntries)
        {
            m_Switched.clear();
            m_StartEpoch = GetDispatchEpoch();
        }
    }
    m_SwitchEpoch = GetDispatchEpoch();
}

bool MessageHandler::StoreDispatch(int classID, int messageIndex, bool on)
{
    const MessageForwarder& forwarder = m_Forwarders[size_t(classID)];
    MessageCallback callback = nullptr;
    if (on)
    {
        callback = forwarder.GetOwnCallback(messageIndex);
        if (callback == nullptr)
            callback = forwarder.GetAllMessagesCallback();
    }
    uint32_t index = 0;
    if (callback != nullptr)
    {
        // Few distinct handlers: a short list searched at build time only.
        auto found = std::find(m_DispatchCallbacks.begin() + 1, m_DispatchCallbacks.end(), callback);
        if (found == m_DispatchCallbacks.end())
        {
            m_DispatchCallbacks.push_back(callback);
            found = m_DispatchCallbacks.end() - 1;
        }
        index = uint32_t(found - m_DispatchCallbacks.begin());
    }
    uint32_t& entry = m_Dispatch[size_t(messageIndex) * size_t(m_ClassCount) + size_t(classID)];
    if (entry == index)
        return false;
    entry = index;
    return true;
}

uint64_t MessageHandler::GetReceiverMessageSummary(Zorvo::Component& receiver, int classID) const
{
    if (uint32_t(classID) >= uint32_t(m_ClassCount))
        return 0;
    const uint64_t summary = m_ClassSummary[size_t(classID)];
    MessageSummaryCallback narrow = m_Forwarders[size_t(classID)].GetSummaryCallback();
    if (narrow == nullptr || m_Forwarders[size_t(classID)].GetAllMessagesCallback() == nullptr)
        return summary;
    return summary & (m_OwnSummary[size_t(classID)] | narrow(receiver));
}

bool MessageHandler::WillHandleMessage(Zorvo::Component& receiver, int classID, int messageIndex) const
{
    if (uint32_t(classID) >= uint32_t(m_ClassCount) || uint32_t(messageIndex) >= uint32_t(m_MessageCount))
        return false;
    return m_Forwarders[size_t(classID)].WillHandleMessage(receiver, m_Messages[size_t(messageIndex)]);
}

const char* MessageHandler::GetMessageName(int messageIndex) const
{
    if (uint32_t(messageIndex) >= m_Messages.size())
        return "";
    return m_Messages[size_t(messageIndex)].name;
}

int MessageHandler::GetMessageParameterClassID(int messageIndex) const
{
    if (uint32_t(messageIndex) >= m_Messages.size())
        return 0;
    return m_Messages[size_t(messageIndex)].parameterKind;
}

MessageDescriptor MessageHandler::GetMessageDescriptor(int messageIndex) const
{
    if (uint32_t(messageIndex) >= m_Messages.size())
        return MessageDescriptor{"", nullptr, -1, 0, 0};
    return m_Messages[size_t(messageIndex)];
}

int MessageHandler::GetMessageIndex(const char* name) const
{
    auto it = m_NameToIndex.find(name);
    return it == m_NameToIndex.end() ? -1 : it->second;
}

// ---- Registered messages and the global tables --------------------------------------------------------

std::vector<MessageDescriptor*>& GetRegisteredMessages()
{
    static std::vector<MessageDescriptor*>* list =
        new std::vector<MessageDescriptor*>(kEngineMessages, kEngineMessages + kEngineMessageCount);
    return *list;
}

void RegisterMessageDescriptor(MessageDescriptor& message) { GetRegisteredMessages().push_back(&message); }

namespace
{
MessageHandler* gMessageHandler = nullptr;
std::vector<MessageForwarder>* gRegistrationTable = nullptr;
int gLargestComponentClassID = -1;

void GrowRegistrationTable(int classID)
{
    if (gRegistrationTable == nullptr)
        gRegistrationTable = new std::vector<MessageForwarder>();
    if (gLargestComponentClassID < 0)
    {
        std::vector<int> components;
        ClassRegistry::FindDerivedClasses(ClassID_Component, components, false);
        for (int id : components)
            gLargestComponentClassID = std::max(gLargestComponentClassID, id);
    }
    size_t size = size_t(std::max(classID, gLargestComponentClassID)) + 1;
    if (gRegistrationTable->size() < size)
        gRegistrationTable->resize(size);
}
} // namespace

void CreateMessageHandlerTables()
{
    delete gMessageHandler;
    gMessageHandler = new MessageHandler();
    delete gRegistrationTable;
    gRegistrationTable = new std::vector<MessageForwarder>();
    gMessageHandler->Initialize();
}

void RegisterMessageHandler(int classID, const MessageDescriptor& message, MessageCallback callback, int parameterKind)
{
    if (classID < 0 || uint32_t(classID) >= uint32_t(kClassCount))
        return;
    GrowRegistrationTable(classID);
    (*gRegistrationTable)[size_t(classID)].RegisterMessageCallback(message.messageIndex, callback, parameterKind);
}

void RegisterAllMessagesHandler(int classID, MessageCallback callback, CanHandleMessageCallback willHandle,
                                MessageSummaryCallback summary)
{
    if (classID < 0 || uint32_t(classID) >= uint32_t(kClassCount))
        return;
    GrowRegistrationTable(classID);
    (*gRegistrationTable)[size_t(classID)].RegisterAllMessagesCallback(callback, willHandle, summary);
}

void CompleteMessageHandlerTables()
{
    if (gMessageHandler == nullptr)
        CreateMessageHandlerTables();
    std::vector<int> classes;
    ClassRegistry::FindDerivedClasses(ClassID_Object, classes, false);
    int largest = 0;
    for (int id : classes)
        largest = std::max(largest, id);
    GrowRegistrationTable(largest);
    std::vector<MessageForwarder>& table = *gRegistrationTable;
    for (int id : classes)
    {
        for (int base = GetSuperClassID(id); base != 0; base = GetSuperClassID(base))
            table[size_t(id)].AddBaseMessages(table[size_t(base)]);
    }
    gMessageHandler->BuildHandlerMatrix(table);
    table.clear();
}

namespace
{
// A few engine handlers have quiet forms: a short table, read only when receivers are kept.
struct QuietForm
{
    MessageCallback callback;
    QuietMessageCallback quiet;
};
constexpr size_t kMaxQuietForms = 16;
QuietForm gQuietForms[kMaxQuietForms];
size_t gQuietFormCount = 0;
} // namespace

void RegisterQuietMessageForm(MessageCallback callback, QuietMessageCallback quiet)
{
    if (callback == nullptr)
        return;
    size_t i = 0;
    while (i < gQuietFormCount && gQuietForms[i].callback != callback)
        ++i;
    if (i == gQuietFormCount)
    {
        if (gQuietFormCount == kMaxQuietForms)
            return; // without its quiet form the callback is simply called
        ++gQuietFormCount;
    }
    gQuietForms[i] = QuietForm{callback, quiet};
}

QuietMessageCallback GetQuietMessageForm(MessageCallback callback)
{
    for (size_t i = 0; i < gQuietFormCount; ++i)
        if (gQuietForms[i].callback == callback)
            return gQuietForms[i].quiet;
    return nullptr;
}

MessageHandler* GetMessageHandlerTablesPtr() { return gMessageHandler; }
MessageHandler& GetMessageHandlerTables() { return *gMessageHandler; }

void DestroyMessageHandlerTables()
{
    delete gMessageHandler;
    gMessageHandler = nullptr;
    delete gRegistrationTable;
    gRegistrationTable = nullptr;
}
