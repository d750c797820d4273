#include "Runtime/Animation/Director/Playable.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
std::atomic<uint64_t> gNextPlayableSerial{1};
std::atomic<uint32_t> gScriptConnections{0};
PlayableNodePool* gPool = nullptr;

// One edge of a graph (parent, port, child) as a well-mixed 64-bit key.
uint64_t EdgeKey(uint64_t parent, int port, uint64_t child)
{
    uint64_t x = parent * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(port)) + 1) * 0xC2B2AE3D27D4EB4Full ^ child * 0x165667B19E3779F9ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}
} // namespace

// ---- Node pool -----------------------------------------------------------------------------------

PlayableNodePool& PlayableNodePool::Get()
{
    if (gPool == nullptr)
        gPool = new PlayableNodePool();
    return *gPool;
}

void PlayableNodePool::Shutdown()
{
    delete gPool;
    gPool = nullptr;
}

PlayableNodePool::PlayableNodePool()
{
    for (SizeClass& c : m_Classes)
        c.free = CreateAtomicStack();
}

PlayableNodePool::~PlayableNodePool()
{
    for (SizeClass& c : m_Classes)
    {
        while (AtomicNode* link = c.free->Pop())
            delete static_cast<PlayableNode*>(link->GetData(0));
        DestroyAtomicStack(c.free);
    }
}

PlayableNode* PlayableNodePool::NewNode(int sizeClass)
{
    PlayableNode* node = new PlayableNode();
    node->sizeClass = sizeClass;
    node->link.SetData(0, node);
    if ((size_t(4) << sizeClass) <= size_t(PlayableNode::kInlinePorts))
    {
        node->inputs.assign_external(node->inlineInputs, node->inlineInputs, node->inlineInputs + PlayableNode::kInlinePorts);
        node->outputs.assign_external(node->inlineOutputs, node->inlineOutputs, node->inlineOutputs + PlayableNode::kInlinePorts);
    }
    else
    {
        node->inputs.reserve(size_t(4) << sizeClass);
        node->outputs.reserve(size_t(4) << sizeClass);
    }
    m_Classes[sizeClass].created.fetch_add(1);
    return node;
}

PlayableNode* PlayableNodePool::Take(int sizeClass)
{
    SizeClass& c = m_Classes[sizeClass];
    PlayableNode* node;
    if (AtomicNode* link = c.free->Pop())
        node = static_cast<PlayableNode*>(link->GetData(0));
    else
    {
        node = NewNode(sizeClass);
        bool expected = false;
        m_RefillNeeded.compare_exchange_strong(expected, true);
    }
    c.inUse.fetch_add(1);
    node->inputs.clear();
    node->outputs.clear();
    return node;
}

void PlayableNodePool::Release(PlayableNode* node)
{
    if (node == nullptr)
        return;
    SizeClass& c = m_Classes[node->sizeClass];
    c.inUse.fetch_sub(1);
    c.free->Push(&node->link);
}

PlayableNode* PlayableNodePool::Grow(PlayableNode* node)
{
    if (node->sizeClass + 1 < kSizeClassCount)
    {
        PlayableNode* bigger = Take(node->sizeClass + 1);
        bigger->inputs.assign(node->inputs.begin(), node->inputs.end());
        bigger->outputs.assign(node->outputs.begin(), node->outputs.end());
        Release(node);
        return bigger;
    }
    node->inputs.reserve(node->inputs.capacity() * 2);
    node->outputs.reserve(node->outputs.capacity() * 2);
    return node;
}

void PlayableNodePool::Refill()
{
    if (!m_RefillNeeded.load())
        return;
    for (int k = 0; k < kSizeClassCount; ++k)
    {
        SizeClass& c = m_Classes[k];
        if (!c.free->IsEmpty())
            continue;
        const int count = int(float(c.created.load()) * m_RefillFactor);
        for (int i = 0; i < count; ++i)
        {
            PlayableNode* node = NewNode(k);
            c.free->Push(&node->link);
        }
    }
    m_RefillNeeded.store(false);
}

// ---- Playable ------------------------------------------------------------------------------------

Playable::Playable(void* scriptObject)
    : m_ScriptObject(scriptObject), m_Node(PlayableNodePool::Get().Take(0)), m_PlayState(1), m_ScriptClassIndex(-1), m_ScriptObjectHandle(0),
      m_InputCount(0), m_Serial(gNextPlayableSerial.fetch_add(1)), m_Changed(false)
{
    m_Node->outputs.push_back(PlayablePort());
}

Playable::~Playable() { PlayableNodePool::Get().Release(m_Node); }

void Playable::PrepareFrame(const PlayerFrameData&) {}

void Playable::OnSetTime(double time)
{
    for (size_t i = 0; i < m_Node->inputs.size(); ++i)
        if (IsPlayable(m_Node->inputs[i].target))
            m_Node->inputs[i].target->OnSetTime(time);
}

void Playable::OnSetPlayState(int state)
{
    m_PlayState = state;
    for (size_t i = 0; i < m_Node->inputs.size(); ++i)
        if (IsPlayable(m_Node->inputs[i].target))
            m_Node->inputs[i].target->OnSetPlayState(state);
}

int Playable::ForwardToInputs(int a, int b)
{
    int result = 0;
    for (size_t i = 0; i < m_Node->inputs.size(); ++i)
        if (IsPlayable(m_Node->inputs[i].target))
            result = m_Node->inputs[i].target->ForwardToInputs(a, b);
    return result;
}

void Playable::ProcessFrame(const PlayerFrameData&, void*) {}

void Playable::ReleaseScriptObject() { m_ScriptObjectHandle = 0; }

bool Playable::SetInputConnection(Playable* playable, int index)
{
    dynamic_array<PlayablePort>& inputs = m_Node->inputs;
    if (index == -1)
    {
        if (inputs.size() + 1 >= inputs.capacity())
            m_Node = PlayableNodePool::Get().Grow(m_Node);
        PlayablePort port;
        port.weight = 1.0f;
        port.target = playable;
        m_Node->inputs.push_back(port);
        m_InputCount = int32_t(m_Node->inputs.size());
        return true;
    }
    if (index < 0 || size_t(index) >= inputs.size() || inputs[size_t(index)].target == PlayerMark())
        return false;
    inputs[size_t(index)].target = playable;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int index)
{
    if (index == -1)
        index = 0;
    dynamic_array<PlayablePort>& outputs = m_Node->outputs;
    if (index < 0 || size_t(index) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    Playable*& current = outputs[size_t(index)].target;
    if (current == nullptr || current == PlayerMark())
    {
        current = target;
        return true;
    }
    ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", index));
    return false;
}

bool Playable::Connect(Playable* source, Playable* target, int sourceOutputIndex, int targetInputIndex)
{
    if (source != nullptr && source->RunsScript())
        NoteScriptConnection();
    if (IsPlayable(target) && !target->SetInputConnection(source, targetInputIndex))
        return false;
    if (source != nullptr && !source->SetOutputConnection(target, sourceOutputIndex))
        return false;
    return true;
}

void Playable::NoteScriptConnection() { gScriptConnections.fetch_add(1, std::memory_order_relaxed); }

uint32_t Playable::GetScriptConnectionCount() { return gScriptConnections.load(std::memory_order_relaxed); }

void Playable::Disconnect(int inputIndex)
{
    dynamic_array<PlayablePort>& inputs = m_Node->inputs;
    if (inputIndex < 0 || size_t(inputIndex) >= inputs.size())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", inputIndex));
        return;
    }
    Playable* input = inputs[size_t(inputIndex)].target;
    if (IsPlayable(input) && input->GetOutputCount() > 0)
        input->m_Node->outputs[0].target = nullptr;
    inputs[size_t(inputIndex)].target = nullptr;
}

void Playable::SetInputWeight(int index, float weight)
{
    if (!(weight >= 0) || index < 0 || size_t(index) >= m_Node->inputs.size())
        return;
    m_Node->inputs[size_t(index)].weight = weight;
}

float Playable::GetInputWeight(int index) const
{
    if (index < 0 || size_t(index) >= m_Node->inputs.size())
        return -1;
    return m_Node->inputs[size_t(index)].weight;
}

// ---- Walks ---------------------------------------------------------------------------------------

namespace
{
// The walk with its visit inlined: kNative keeps walk.allNative, kHash walk.hash (the process walk
// needs neither). A playable's own step is inlined into its caller; the loop over its inputs is
// a call of its own, made only when it has inputs (the roots of many graphs have none).
template<bool kNative, bool kHash, class Visit>
void WalkInputs(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, void* playerData, float weight, const Visit& visit);

template<bool kNative, bool kHash, class Visit>
inline __attribute__((always_inline)) void WalkPlayable(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, void* playerData,
                                                        float weight, const Visit& visit)
{
    if (kNative && walk.allNative && !playable->IsNative())
        walk.allNative = false;
    if (kNative && playable->RunsScript())
        walk.runsScript = true;
    if (weight > 0)
        visit(*playable, frame, playerData);
    if (playable->GetInputCount() != 0)
        WalkInputs<kNative, kHash>(walk, frame, playable, playerData, weight, visit);
}

template<bool kNative, bool kHash, class Visit>
__attribute__((noinline)) void WalkInputs(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, void* playerData, float weight,
                                          const Visit& visit)
{
    const int count = playable->GetInputCount();
    for (int i = 0; i < count; ++i)
    {
        Playable* p = playable->GetInput(i);
        // Edges are summed, not xor-ed: an edge reached twice (shared inputs) must not cancel out.
        if (kHash)
            walk.hash += EdgeKey(playable->GetSerial(), i, IsPlayable(p) ? p->GetSerial() : 0);
        const float portWeight = playable->GetInputWeight(i);
        if (IsPlayable(p) && (walk.visitAll || (p->GetPlayState() == 1 && walk.followPlaying) || portWeight > 0))
            WalkPlayable<kNative, kHash>(walk, frame, p, playerData, portWeight * weight, visit);
    }
}

template<bool kNative, bool kHash, class Visit>
void Walk(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, Playable* parent, void* playerData, float weight, const Visit& visit)
{
    if (!IsPlayable(playable))
        return;
    if (parent == nullptr)
    {
        walk.hash = 0;
        walk.allNative = true;
        walk.runsScript = false;
    }
    WalkPlayable<kNative, kHash>(walk, frame, playable, playerData, weight, visit);
}
} // namespace

void TraversePlayable(PlayableWalk& walk, const PlayerFrameData& frame, Playable* playable, Playable* parent, void* playerData, float weight)
{
    Walk<true, true>(walk, frame, playable, parent, playerData, weight, [&walk](Playable& p, const PlayerFrameData& f, void* data) {
        if (walk.callback != nullptr)
            walk.callback(p, f, data);
    });
}

uint64_t PrepareFrameWalk(Playable* root, const PlayerFrameData& frame, bool& allNative, bool* runsScript)
{
    PlayableWalk walk;
    walk.followPlaying = true;
    Walk<true, true>(walk, frame, root, nullptr, nullptr, 1.0f, [](Playable& p, const PlayerFrameData& f, void*) { p.PrepareFrame(f); });
    allNative = walk.allNative;
    if (runsScript != nullptr)
        *runsScript = walk.runsScript;
    return walk.hash;
}

void ProcessFrameWalk(Playable* root, const PlayerFrameData& frame, void* playerData)
{
    PlayableWalk walk;
    walk.followPlaying = false;
    Walk<false, false>(walk, frame, root, nullptr, playerData, 1.0f,
                       [](Playable& p, const PlayerFrameData& f, void* data) { p.ProcessFrame(f, data); });
}

uint64_t ComputeTopologyHash(Playable* root)
{
    PlayableWalk walk;
    walk.visitAll = true;
    PlayerFrameData frame;
    TraversePlayable(walk, frame, root, nullptr, nullptr, 1.0f);
    return walk.hash;
}
