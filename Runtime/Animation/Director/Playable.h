#pragma once
// Playables: the nodes of a player's graph. Each has numbered input ports (a weight and the
// playable feeding it) and output ports (the playable it feeds, or the mark of a player), kept in
// pooled port tables of five size classes. Walks over a graph visit the playing inputs from the root
// and hash the graph's shape, so a player learns when its graph changed.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/AtomicContainers.h"

class Playable;

// What every PrepareFrame of a graph receives.
struct PlayerFrameData
{
    uint32_t frameCount = 0;
    double time = 0;
    double previousTime = 0;
    float timeScale = 1;
    bool allNative = true;
    uint32_t flags = 0; // kPlayerFrame* bits
};
// The topology changed in this frame.
constexpr uint32_t kPlayerFrameTopologyChanged = 1;
// Set during a phase's frame walks when no playable of the phase runs script: no script runs
// between the walks and the phase's player passes.
constexpr uint32_t kPlayerFrameNoScripts = 2;

struct PlayablePort
{
    float weight = 0;
    Playable* target = nullptr;
};

// The target of an output port that feeds a player.
inline Playable* PlayerMark() { return reinterpret_cast<Playable*>(uintptr_t(2)); }

// Asks for the cache line at address (any address: a prefetch never faults). As an instruction of
// its own: the compiler drops __builtin_prefetch from many of the loops that walk graphs and bones.
inline void PrefetchLine(const void* address) { asm volatile("prefetcht0 (%0)" : : "r"(address)); }
inline bool IsPlayable(const Playable* p) { return p != nullptr && p != PlayerMark(); }

// The port tables of the smallest class lie in the node itself, each right after its array: a walk
// over a playable with one or two inputs reads one line of its node.
struct alignas(64) PlayableNode
{
    static constexpr int kInlinePorts = 4;
    dynamic_array<PlayablePort> inputs{kMemDirector};
    PlayablePort inlineInputs[kInlinePorts];
    dynamic_array<PlayablePort> outputs{kMemDirector};
    PlayablePort inlineOutputs[kInlinePorts];
    AtomicNode link;
    int sizeClass = 0;
};

// Port tables of capacity 4 << size class, reused through lock-free free lists; nodes may be taken
// and given back from any thread.
class PlayableNodePool
{
public:
    static constexpr int kSizeClassCount = 5;
    static PlayableNodePool& Get();
    // Frees every pooled node (shutdown, and tests).
    static void Shutdown();

    PlayableNode* Take(int sizeClass);
    void Release(PlayableNode* node);
    // The node with room for more inputs: the next size class (the old node goes back), or the
    // largest class's arrays doubled in place.
    PlayableNode* Grow(PlayableNode* node);
    // Start of a frame: classes that ran dry get as many new nodes as they made so far.
    void Refill();

    int CreatedCount(int sizeClass) const { return m_Classes[sizeClass].created.load(); }
    int InUseCount(int sizeClass) const { return m_Classes[sizeClass].inUse.load(); }
    bool IsRefillNeeded() const { return m_RefillNeeded.load(); }

    PlayableNodePool();
    ~PlayableNodePool();

private:
    struct SizeClass
    {
        AtomicStack* free = nullptr;
        std::atomic<int> created{0};
        std::atomic<int> inUse{0};
    };
    PlayableNode* NewNode(int sizeClass);
    SizeClass m_Classes[kSizeClassCount];
    std::atomic<bool> m_RefillNeeded{false};
    float m_RefillFactor = 1.0f;
};

class Playable
{
public:
    explicit Playable(void* scriptObject = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsNative() const { return m_ScriptClassIndex == -1; }
    // Whether a script class implements this playable: its steps run script code.
    bool RunsScript() const { return m_ScriptClassIndex != -1; }
    virtual void PrepareFrame(const PlayerFrameData& frame);
    virtual void OnSetTime(double time);
    virtual double GetTime() const { return 0; }
    virtual void OnSetPlayState(int state);
    virtual int GetPlayState() const { return m_PlayState; }
    virtual int ForwardToInputs(int a, int b);
    virtual void ProcessFrame(const PlayerFrameData& frame, void* playerData);
    virtual void ReleaseScriptObject();
    // index -1 appends; an existing index replaces the target (not a player mark).
    virtual bool SetInputConnection(Playable* playable, int index);
    // index -1 means 0.
    virtual bool SetOutputConnection(Playable* target, int index);

    static bool Connect(Playable* source, Playable* target, int sourceOutputIndex, int targetInputIndex);
    // Moves on whenever a playable that runs script is connected as an input or played as a root.
    static uint32_t GetScriptConnectionCount();
    static void NoteScriptConnection();
    // Empties input port inputIndex (its weight stays) and the feeding playable's output port 0.
    void Disconnect(int inputIndex);
    void SetInputWeight(int index, float weight);
    // -1 when the index names no input.
    float GetInputWeight(int index) const;

    // Kept beside the port table's pointer, so that walks over many graphs do not touch the table
    // of a playable without inputs.
    int GetInputCount() const { return m_InputCount; }
    int GetOutputCount() const { return int(m_Node->outputs.size()); }
    Playable* GetInput(int index) const { return index >= 0 && index < GetInputCount() ? m_Node->inputs[size_t(index)].target : nullptr; }
    Playable* GetOutput(int index) const { return index >= 0 && index < GetOutputCount() ? m_Node->outputs[size_t(index)].target : nullptr; }
    int GetSizeClass() const { return m_Node->sizeClass; }
    // Unique for the life of the process, never reused: graph shapes are hashed from these.
    uint64_t GetSerial() const { return m_Serial; }

    // Asks for the port table's memory ahead of a walk over many graphs.
    void PrefetchPorts() const
    {
        if (m_InputCount != 0)
            PrefetchLine(m_Node);
    }

    // The script object of a playable made from script, else null.
    void* GetScriptObject() const { return m_ScriptObject; }

    bool HasChangedFlag() const { return m_Changed; }
    void SetChangedFlag(bool changed) { m_Changed = changed; }

protected:
    void* m_ScriptObject;
    PlayableNode* m_Node;
    int m_PlayState;
    int16_t m_ScriptClassIndex;
    uint32_t m_ScriptObjectHandle;
    int32_t m_InputCount; // m_Node->inputs.size()
    uint64_t m_Serial;
    bool m_Changed;
};

// A walk from a root over the inputs: the callback runs for every playable reached with a positive
// weight; the hash takes every input port walked (parent, port, target); allNative ends false when a
// playable is not.
struct PlayableWalk
{
    typedef void (*Callback)(Playable& playable, const PlayerFrameData& frame, void* playerData);
    Callback callback = nullptr;
    bool followPlaying = true;
    bool visitAll = false; // every input, playing or not, whatever its weight
    uint64_t hash = 0;
    bool allNative = true;
    bool runsScript = false; // a playable reached runs script
};
void TraversePlayable(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, Playable* parent, void* playerData, float weight);
// The PrepareFrame walk (playing inputs followed) of a graph: its hash, whether all are native and
// whether one reached runs script.
uint64_t PrepareFrameWalk(Playable* root, const PlayerFrameData& frame, bool& allNative, bool* runsScript = nullptr);
// The ProcessFrame walk of a graph (inputs of positive weight followed) with the player's data.
void ProcessFrameWalk(Playable* root, const PlayerFrameData& frame, void* playerData);
uint64_t ComputeTopologyHash(Playable* root);
