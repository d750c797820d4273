#pragma once
// The kit's worker side: the systems and probe sets it owns while it runs (tables sorted by GUID),
// and the queue of commands it executes in order between solves, on a thread of its own or at once on
// the caller's.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "Platform/Enlighten/GeoCore.h"

namespace Enlighten
{
// The albedo input of one system: a 64-bit zero, the albedo and emissive texels, and the range of the
// emission's RGBM encoding.
struct SystemAlbedoData
{
    uint64_t reserved = 0;
    const uint8_t* albedoTexels = nullptr;
    const uint8_t* emissiveTexels = nullptr;
    float emissiveRange = 97.0f;
};

constexpr uint32_t kSystemEnvironmentChanged = 2;

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;
    // Stores the albedo input and marks it changed.
    virtual void SetAlbedoData(const SystemAlbedoData* data);

    Geo::GeoGuid guid;
    Geo::GeoGuid environmentGuid;
    uint32_t updateFlags = 0;
    SystemAlbedoData albedo;
    bool albedoChanged = false;
    // The lighting the system received from its inputs, as the last solve left it.
    std::vector<float> inputLighting;
};

class BaseProbeSet
{
public:
    virtual ~BaseProbeSet() = default;
    Geo::GeoGuid guid;
    Geo::GeoGuid environmentGuid;
};

// Where the worker puts a copy of a system's input lighting.
struct CopyInputLightingBufferInfo
{
    Geo::GeoGuid system;
    float** buffer;
};

class CpuWorker;

class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(CpuWorker& worker) = 0;
    // A heap copy for the queue (freed with delete once executed).
    virtual Command* Clone() const = 0;
};

// Index of key in GUIDs sorted ascending, or -1.
int32_t FindGuidIndex(const Geo::GeoGuid* guids, int32_t count, const Geo::GeoGuid& key);

class CpuWorker
{
public:
    explicit CpuWorker(bool ownThread);
    virtual ~CpuWorker();
    bool HasOwnThread() const { return m_OwnThread; }

    // Tables (kept sorted by GUID); the worker does not own the objects. They change only between
    // commands: from a command, or after a flush.
    void AddSystem(BaseSystem* system);
    void RemoveSystem(const Geo::GeoGuid& guid);
    BaseSystem* FindSystem(const Geo::GeoGuid& guid) const;
    void AddProbeSet(BaseProbeSet* probeSet);
    void RemoveProbeSet(const Geo::GeoGuid& guid);
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& guid) const;

    // Copies the command into the queue and wakes the worker thread; without one, runs it at once.
    void IssueCommand(const Command& command);
    // Commands issued so far (counted on the issuing thread).
    uint64_t GetIssuedCommandCount() const { return m_IssuedCommands; }
    // Returns once every command issued before has run.
    void Flush();
    // A buffer (kit allocator) holding a copy of the system's input lighting, stored through the info;
    // null without the system.
    virtual void CopyInputLightingBuffer(CopyInputLightingBufferInfo* info);

private:
    void ThreadMain();
    void RunQueued();
    bool m_OwnThread;
    uint64_t m_IssuedCommands = 0;
    std::vector<Geo::GeoGuid> m_SystemGuids;
    std::vector<BaseSystem*> m_Systems;
    std::vector<Geo::GeoGuid> m_ProbeSetGuids;
    std::vector<BaseProbeSet*> m_ProbeSets;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<Command*> m_Queue;
    bool m_Running = false;
    bool m_Quit = false;
    std::thread m_Thread;
};

// A value set on one system or probe set through an operation, executed on the worker.
template<class Target, class Value>
class SetParameterCommand : public Command
{
public:
    using Operation = void (*)(Target&, const Value&);
    SetParameterCommand(const Geo::GeoGuid& target, const Value& value, Operation operation)
        : m_Target(target), m_Value(value), m_Operation(operation)
    {
    }
    void Execute(CpuWorker& worker) override;
    Command* Clone() const override { return new SetParameterCommand(*this); }

private:
    Geo::GeoGuid m_Target;
    Value m_Value;
    Operation m_Operation;
};

template<class Target, class Value>
void SetParameterCommand<Target, Value>::Execute(CpuWorker& worker)
{
    Target* target = nullptr;
    if constexpr (std::is_same_v<Target, BaseSystem>)
        target = worker.FindSystem(m_Target);
    else
        target = worker.FindProbeSet(m_Target);
    if (target != nullptr && m_Operation != nullptr)
    {
        const Value copy = m_Value;
        m_Operation(*target, copy);
    }
}

// An operation of the worker itself with a parameter.
template<class Parameter>
class WorkerFunctionParameterCommand : public Command
{
public:
    using Operation = void (CpuWorker::*)(Parameter*);
    WorkerFunctionParameterCommand(Operation operation, const Parameter& parameter) : m_Operation(operation), m_Parameter(parameter) {}
    void Execute(CpuWorker& worker) override { (worker.*m_Operation)(&m_Parameter); }
    Command* Clone() const override { return new WorkerFunctionParameterCommand(*this); }

private:
    Operation m_Operation;
    Parameter m_Parameter;
};
} // namespace Enlighten
