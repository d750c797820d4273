#include "Platform/Enlighten/UpdateManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

namespace Enlighten
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kY0 = 0.282095f; // constant band of the first-order basis
constexpr float kY1 = 0.488603f; // linear band

// A system the kit keeps its outputs for itself (engines that place outputs elsewhere derive their own).
class BufferedCpuSystem : public CpuSystem
{
public:
    ~BufferedCpuSystem() override
    {
        for (uint8_t*& texels : m_Texels)
        {
            Geo::GeoFree(texels);
            texels = nullptr;
        }
    }
    void PlaceOutput(int32_t outputIndex) override
    {
        if (outputIndex < 0 || outputIndex >= kOutputCount || m_Texels[outputIndex] != nullptr || outputWidth <= 0 || outputHeight <= 0)
            return;
        const size_t bytes = size_t(outputWidth) * size_t(outputHeight) * 4;
        m_Texels[outputIndex] = static_cast<uint8_t*>(Geo::GeoAlloc(bytes, 16, "system output"));
        if (m_Texels[outputIndex] != nullptr)
            std::memset(m_Texels[outputIndex], 0, bytes);
    }
    uint8_t* GetOutputTexels(int32_t outputIndex) const override
    {
        return outputIndex >= 0 && outputIndex < kOutputCount ? m_Texels[outputIndex] : nullptr;
    }
    int32_t GetOutputPitch(int32_t outputIndex) const override
    {
        return GetOutputTexels(outputIndex) != nullptr ? outputWidth * 4 : 0;
    }
    void CommitOutputs() override
    {
        for (bool& dirty : m_OutputDirty)
            dirty = false;
    }

private:
    uint8_t* m_Texels[kOutputCount] = {};
};

template<class T>
size_t BlockCount(const DataBlock& block)
{
    return block.data != nullptr && block.length > 0 ? size_t(block.length) / sizeof(T) : 0;
}

template<class T>
const T* BlockData(const DataBlock& block)
{
    return static_cast<const T*>(block.data);
}

// Hands out item indices to the group's workers.
class ItemContext : public IThreadContext
{
public:
    template<class F>
    ItemContext(size_t count, F&& run) : m_Count(count), m_Run(std::forward<F>(run))
    {
    }
    bool ExecuteTaskItem(int32_t) override
    {
        const size_t i = m_Next.fetch_add(1);
        if (i >= m_Count)
            return false;
        m_Run(i);
        return true;
    }

private:
    size_t m_Count;
    std::function<void(size_t)> m_Run;
    std::atomic<size_t> m_Next{0};
};

template<class F>
void RunItems(IThreadGroup* group, size_t count, F&& run)
{
    if (count == 0)
        return;
    const int32_t threads = group != nullptr ? group->GetNumThreads() : 0;
    if (threads <= 1 || count == 1)
    {
        for (size_t i = 0; i < count; ++i)
            run(i);
        return;
    }
    ItemContext context(count, std::forward<F>(run));
    std::vector<ThreadGroupTask> tasks(static_cast<size_t>(threads));
    for (int32_t t = 0; t < threads; ++t)
        tasks[size_t(t)] = ThreadGroupTask{&context, nullptr, t};
    group->Execute(tasks.data());
}

class SolveCommand : public Command
{
public:
    void Execute(CpuWorker& worker) override
    {
        auto& manager = static_cast<MultithreadCpuUpdateManager&>(worker);
        manager.Solve();
        manager.FinishSolve();
    }
    Command* Clone() const override { return new SolveCommand(*this); }
};

template<class F>
class LambdaCommand : public Command
{
public:
    explicit LambdaCommand(F f) : m_F(std::move(f)) {}
    void Execute(CpuWorker& worker) override { m_F(static_cast<MultithreadCpuUpdateManager&>(worker)); }
    Command* Clone() const override { return new LambdaCommand(*this); }

private:
    F m_F;
};

template<class F>
void Issue(CpuWorker& worker, F f)
{
    worker.IssueCommand(LambdaCommand<F>(std::move(f)));
}

// Distances (over the range) of the falloff table's values 0-12, falling; value 13 is the value at 0.
constexpr float kFalloffDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                         0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};

// The table (two words, then 14 floats) linearly interpolated at the distance; 0 at the range.
float SampleFalloff(const float* table, float d)
{
    const float* values = table + 2;
    if (d >= 1.0f)
        return 0.0f;
    if (d >= kFalloffDistances[0])
        return values[0] * (1.0f - d) / (1.0f - kFalloffDistances[0]);
    for (int i = 1; i < 13; ++i)
        if (d >= kFalloffDistances[i])
        {
            const float t = (d - kFalloffDistances[i]) / (kFalloffDistances[i - 1] - kFalloffDistances[i]);
            return values[i] + (values[i - 1] - values[i]) * t;
        }
    const float t = d / kFalloffDistances[12];
    return values[13] + (values[12] - values[13]) * t;
}

float Saturate(float x)
{
    return x < 0.0f ? 0.0f : x;
}

// Mean RGB (0..1) of RGBA8 texels; for RGBM texels the alpha scales by the range.
void MeanColour(const uint8_t* texels, size_t count, float rgbmRange, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (texels == nullptr || count == 0)
        return;
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* t = texels + i * 4;
        const float m = rgbmRange > 0.0f ? float(t[3]) / 255.0f * rgbmRange : 1.0f;
        for (int c = 0; c < 3; ++c)
            sum[c] += double(t[c]) / 255.0 * double(m);
    }
    for (int c = 0; c < 3; ++c)
        out[c] = float(sum[c] / double(count));
}
} // namespace

size_t GetInstanceEmissiveScratchSize(const TextureAlbedoWorkspaceMaterialData*)
{
    return 16;
}

bool UpdateInstanceEmissive(const TextureAlbedoWorkspaceMaterialData* workspace, uint8_t* emissiveTexels, int32_t width, int32_t height,
                            const Geo::GeoGuid& instance, const float colour[4], const float scale[4], void* scratch)
{
    if (workspace == nullptr || emissiveTexels == nullptr || width <= 0 || height <= 0 || scratch == nullptr)
        return false;
    const size_t texelCount = size_t(width) * size_t(height);
    if (BlockCount<int32_t>(workspace->blocks[0]) < texelCount)
        return false;
    const int32_t* owner = BlockData<int32_t>(workspace->blocks[0]);
    const size_t instances = BlockCount<Geo::GeoGuid>(workspace->blocks[1]);
    const Geo::GeoGuid* hashes = BlockData<Geo::GeoGuid>(workspace->blocks[1]);
    int32_t index = -1;
    for (size_t i = 0; i < instances; ++i)
    {
        Geo::GeoGuid h;
        std::memcpy(&h, hashes + i, sizeof(h));
        if (h == instance)
        {
            index = int32_t(i);
            break;
        }
    }
    if (index < 0)
        return false;
    const float value[3] = {colour[0] * scale[0], colour[1] * scale[1], colour[2] * scale[2]};
    uint8_t encoded[4];
    EncodeRgbm(value, kEmissiveRgbmRange, encoded);
    for (size_t t = 0; t < texelCount; ++t)
        if (owner[t] == index)
            std::memcpy(emissiveTexels + t * 4, encoded, 4);
    return true;
}

int32_t GetInputWorkspaceElementCount(const InputWorkspace* workspace)
{
    return workspace != nullptr ? int32_t(BlockCount<SystemElement>(workspace->blocks[0])) : -1;
}

const SystemElement* GetInputWorkspaceElement(const InputWorkspace* workspace, int32_t index)
{
    if (workspace == nullptr || index < 0 || index >= GetInputWorkspaceElementCount(workspace))
        return nullptr;
    return BlockData<SystemElement>(workspace->blocks[0]) + index;
}

CpuProbeSet* CpuProbeSet::Create()
{
    void* memory = Geo::GeoAlloc(sizeof(CpuProbeSet), 16, "CpuProbeSet");
    return memory != nullptr ? new (memory) CpuProbeSet() : nullptr;
}

void CpuProbeSet::Release()
{
    this->~CpuProbeSet();
    Geo::GeoFree(this);
}

void ProjectEnvironment(const float* texels, int32_t resolution, float sh[3][4])
{
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            sh[c][k] = 0.0f;
    if (texels == nullptr || resolution <= 0)
        return;
    double acc[3][4] = {};
    double weightSum = 0.0;
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < resolution; ++y)
            for (int x = 0; x < resolution; ++x)
            {
                const float u = (float(x) + 0.5f) / float(resolution) * 2.0f - 1.0f;
                const float v = (float(y) + 0.5f) / float(resolution) * 2.0f - 1.0f;
                float d[3];
                switch (face)
                {
                    case 0: d[0] = 1; d[1] = -v; d[2] = -u; break;
                    case 1: d[0] = -1; d[1] = -v; d[2] = u; break;
                    case 2: d[0] = u; d[1] = 1; d[2] = v; break;
                    case 3: d[0] = u; d[1] = -1; d[2] = -v; break;
                    case 4: d[0] = u; d[1] = -v; d[2] = 1; break;
                    default: d[0] = -u; d[1] = -v; d[2] = -1; break;
                }
                const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                const float len = std::sqrt(len2);
                const double weight = 1.0 / double(len2 * len); // solid angle of the texel, up to a constant
                const float basis[4] = {kY0, kY1 * d[0] / len, kY1 * d[1] / len, kY1 * d[2] / len};
                const float* t = texels + ((size_t(face) * size_t(resolution) + size_t(y)) * size_t(resolution) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 4; ++k)
                        acc[c][k] += double(t[c]) * double(basis[k]) * weight;
                weightSum += weight;
            }
    const double scale = 4.0 * double(kPi) / weightSum;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            sh[c][k] = float(acc[c][k] * scale);
}

void EvaluateIrradiance(const float sh[3][4], const float normal[3], float out[3])
{
    // Cosine-lobe convolution: pi for the constant band, 2 pi / 3 for the linear band.
    for (int c = 0; c < 3; ++c)
    {
        const float e = kPi * kY0 * sh[c][0] +
                        (2.0f * kPi / 3.0f) * kY1 * (sh[c][1] * normal[0] + sh[c][2] * normal[1] + sh[c][3] * normal[2]);
        out[c] = Saturate(e);
    }
}

int VisibilityDirectionBit(const float direction[3])
{
    int best = 0;
    float bestDot = -2.0f;
    for (int index = 0; index < 27; ++index)
    {
        if (index == 13)
            continue;
        const float d[3] = {float(index / 9 - 1), float(index / 3 % 3 - 1), float(index % 3 - 1)};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float dot = (d[0] * direction[0] + d[1] * direction[1] + d[2] * direction[2]) / length;
        if (dot > bestDot)
        {
            bestDot = dot;
            best = index < 13 ? index : index - 1;
        }
    }
    return best;
}

const uint32_t* GetVisibilityMasks(const void* visibility, size_t elementCount)
{
    if (visibility == nullptr)
        return nullptr;
    uint32_t head[2];
    std::memcpy(head, visibility, sizeof(head));
    if (head[0] != kVisibilityMagic || head[1] != elementCount)
        return nullptr;
    return static_cast<const uint32_t*>(visibility) + 2;
}

void EvaluateLight(const InputLight& light, const float position[3], const float normal[3], float out[3], uint32_t blockedDirections)
{
    out[0] = out[1] = out[2] = 0.0f;
    float toLight[3];
    float attenuation = 1.0f;
    if (light.type == kInputLightDirectional)
    {
        for (int i = 0; i < 3; ++i)
            toLight[i] = -light.direction[i];
    }
    else if (light.type == kInputLightPoint || light.type == kInputLightSpot)
    {
        float d2 = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            toLight[i] = light.position[i] - position[i];
            d2 += toLight[i] * toLight[i];
        }
        if (light.range <= 0.0f || d2 >= light.range * light.range)
            return;
        const float x = d2 / (light.range * light.range);
        if (light.falloffTable != nullptr)
            attenuation = SampleFalloff(light.falloffTable, std::sqrt(x));
        else
            attenuation = 1.0f / (1.0f + 25.0f * x);
        const float len = std::sqrt(d2);
        if (len > 0.0f)
            for (float& v : toLight)
                v /= len;
        if (light.type == kInputLightSpot)
        {
            const float cosAngle = -(toLight[0] * light.direction[0] + toLight[1] * light.direction[1] + toLight[2] * light.direction[2]);
            const float cosOuter = std::cos(light.spotAngle * 0.5f * kPi / 180.0f);
            if (cosAngle <= cosOuter)
                return;
        }
    }
    else
        return;
    if (blockedDirections != 0 && (blockedDirections & (1u << VisibilityDirectionBit(toLight))) != 0)
        return;
    const float lambert = Saturate(normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]);
    for (int c = 0; c < 3; ++c)
        out[c] = light.colour[c] * attenuation * lambert;
}

void EncodeRgbm(const float colour[3], float range, uint8_t out[4])
{
    float c[3];
    float m = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        c[i] = colour[i] > 0.0f && colour[i] <= 3.0e38f ? colour[i] : 0.0f; // negatives and non-finite: 0
        m = std::max(m, c[i]);
    }
    m = std::min(m / range, 1.0f);
    // The multiplier rounded up, so every channel fits.
    int alpha = int(m * 255.0f);
    if (float(alpha) < m * 255.0f)
        ++alpha;
    if (alpha <= 0)
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const float scale = 255.0f * 255.0f / (float(alpha) * range);
    for (int i = 0; i < 3; ++i)
        out[i] = uint8_t(std::min(c[i] * scale + 0.5f, 255.0f));
    out[3] = uint8_t(alpha);
}

MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
{
    return new MultithreadCpuUpdateManager(properties);
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : CpuWorker(properties.runOnCallerThread == 0), m_Properties(properties)
{
    std::memset(&m_Settings, 0, sizeof(m_Settings));
    m_Settings.mode = 1;
    m_Settings.indirectOutputScale = 1.0f;
    m_Settings.bounceScale = 1.0f;
    m_Settings.enabled = 1.0f;
    if (m_Properties.threadGroup != nullptr)
        m_Properties.threadGroup->Start();
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorker();
    for (auto& [guid, state] : m_Systems)
        state.system->Release();
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSet->Release();
    for (auto& [system, state] : m_Pending)
        system->Release();
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem()
{
    return CpuSystem::Create<BufferedCpuSystem>();
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace, const void* visibility, int32_t)
{
    if (core == nullptr || inputWorkspace == nullptr || core->GetOutputWidth() <= 0 || core->GetOutputHeight() <= 0)
        return nullptr;
    CpuSystem* system = CreateSystem();
    if (system == nullptr)
        return nullptr;
    std::memcpy(&system->guid.a, core->head, 8);
    std::memcpy(&system->guid.b, core->head + 8, 8);
    system->outputWidth = core->GetOutputWidth();
    system->outputHeight = core->GetOutputHeight();
    system->PlaceOutput(0);
    SystemState state;
    state.system = system;
    state.core = core;
    state.inputWorkspace = inputWorkspace;
    state.visibility = visibility;
    m_Pending[system] = state;
    return system;
}

bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr || m_Stopped)
        return false;
    const auto pending = m_Pending.find(system);
    if (pending == m_Pending.end())
        return false;
    const auto at = std::lower_bound(m_AcceptedSystems.begin(), m_AcceptedSystems.end(), system->guid);
    if (at != m_AcceptedSystems.end() && *at == system->guid)
        return false;
    m_AcceptedSystems.insert(at, system->guid);
    SystemState state = pending->second;
    m_Pending.erase(pending);
    Issue(*this, [state](MultithreadCpuUpdateManager& m) mutable { m.AddSystemOnWorker(state); });
    return true;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Geo::GeoGuid& guid, int32_t)
{
    // A system allocated but never accepted is freed here, and a system accepted under the same GUID
    // stays: the refused one is what the caller removes.
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
        if (it->first->guid == guid)
        {
            it->first->Release();
            m_Pending.erase(it);
            return;
        }
    const auto at = std::lower_bound(m_AcceptedSystems.begin(), m_AcceptedSystems.end(), guid);
    if (at == m_AcceptedSystems.end() || !(*at == guid))
        return;
    m_AcceptedSystems.erase(at);
    Issue(*this, [guid](MultithreadCpuUpdateManager& m) { m.RemoveSystemOnWorker(guid); });
}

CpuProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, void*, void*, int32_t coefficients, float* output)
{
    if (core == nullptr || output == nullptr || coefficients != 4)
        return nullptr;
    CpuProbeSet* probeSet = CpuProbeSet::Create();
    if (probeSet == nullptr)
        return nullptr;
    std::memcpy(&probeSet->guid.a, core->head, 8);
    std::memcpy(&probeSet->guid.b, core->head + 8, 8);
    probeSet->core = core;
    probeSet->output = output;
    probeSet->coefficients = coefficients;
    probeSet->probeCount = int32_t(BlockCount<float[4]>(core->blocks[0]));
    return probeSet;
}

bool MultithreadCpuUpdateManager::AddProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet == nullptr || m_Stopped)
        return false;
    const auto at = std::lower_bound(m_AcceptedProbeSets.begin(), m_AcceptedProbeSets.end(), probeSet->guid);
    if (at != m_AcceptedProbeSets.end() && *at == probeSet->guid)
        return false;
    m_AcceptedProbeSets.insert(at, probeSet->guid);
    Issue(*this, [probeSet](MultithreadCpuUpdateManager& m) { m.AddProbeSetOnWorker(probeSet); });
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Geo::GeoGuid& guid, int32_t)
{
    const auto at = std::lower_bound(m_AcceptedProbeSets.begin(), m_AcceptedProbeSets.end(), guid);
    if (at == m_AcceptedProbeSets.end() || !(*at == guid))
        return;
    m_AcceptedProbeSets.erase(at);
    Issue(*this, [guid](MultithreadCpuUpdateManager& m) { m.RemoveProbeSetOnWorker(guid); });
}

void MultithreadCpuUpdateManager::UpdateLight(const Geo::GeoGuid& guid, const InputLight& light, int32_t, int32_t, int32_t, int32_t)
{
    // The falloff table is read during solves: the caller keeps it alive while the light is held.
    Issue(*this, [guid, light](MultithreadCpuUpdateManager& m) { m.StoreLight(guid, light); });
}

void MultithreadCpuUpdateManager::RemoveLight(const Geo::GeoGuid& guid)
{
    Issue(*this, [guid](MultithreadCpuUpdateManager& m) { m.EraseLight(guid); });
}

void MultithreadCpuUpdateManager::SetEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* texels)
{
    if (resolution <= 0 || texels == nullptr)
        return;
    std::vector<float> copy(texels, texels + size_t(6) * size_t(resolution) * size_t(resolution) * 4);
    Issue(*this, [guid, resolution, copy](MultithreadCpuUpdateManager& m) mutable { m.StoreEnvironment(guid, resolution, std::move(copy)); });
}

void MultithreadCpuUpdateManager::EnvironmentChanged(const Geo::GeoGuid& guid)
{
    Issue(*this, [guid](MultithreadCpuUpdateManager& m) { m.MarkSystemsChanged(&guid); });
}

void MultithreadCpuUpdateManager::MarkAllForUpdate()
{
    Issue(*this, [](MultithreadCpuUpdateManager& m) { m.MarkSystemsChanged(nullptr); });
}

void MultithreadCpuUpdateManager::SetSolveSettings(const void* block)
{
    if (block == nullptr)
        return;
    SolveSettings settings;
    std::memcpy(&settings, block, sizeof(settings));
    if (!(settings.enabled > 0.0f))
        return;
    Issue(*this, [settings](MultithreadCpuUpdateManager& m) { m.ApplySolveSettings(settings); });
}

void MultithreadCpuUpdateManager::SetUpdateCounters(int32_t)
{
    // Every solve updates every system; the counters only ask for that.
    MarkAllForUpdate();
}

void MultithreadCpuUpdateManager::Update()
{
    if (m_Stopped)
        return;
    // Nothing issued since the last solve and that solve changed nothing: another would not either.
    if (GetIssuedCommandCount() == m_IssuedAtLastSolve && m_PendingSolves.load() == 0 && m_Converged.load())
        return;
    m_PendingSolves.fetch_add(1);
    IssueCommand(SolveCommand());
    m_IssuedAtLastSolve = GetIssuedCommandCount();
}

bool MultithreadCpuUpdateManager::IsBusy() const
{
    return m_PendingSolves.load() >= std::max(m_Properties.values[2], 1);
}

void MultithreadCpuUpdateManager::Flush()
{
    CpuWorker::Flush();
}

void MultithreadCpuUpdateManager::StopWorker()
{
    CpuWorker::Flush();
    if (!m_Stopped && m_Properties.threadGroup != nullptr)
        m_Properties.threadGroup->Stop();
    m_Stopped = true;
}

void MultithreadCpuUpdateManager::Release()
{
    delete this;
}

void MultithreadCpuUpdateManager::MarkSystemsChanged(const Geo::GeoGuid* environment)
{
    for (auto& [guid, state] : m_Systems)
        if (environment == nullptr || state.system->environmentGuid == *environment)
            state.system->updateFlags |= kSystemEnvironmentChanged;
}

void MultithreadCpuUpdateManager::StoreLight(const Geo::GeoGuid& guid, const InputLight& light)
{
    m_Lights[guid] = light;
}

void MultithreadCpuUpdateManager::EraseLight(const Geo::GeoGuid& guid)
{
    m_Lights.erase(guid);
}

void MultithreadCpuUpdateManager::StoreEnvironment(const Geo::GeoGuid& guid, int32_t resolution, std::vector<float>&& texels)
{
    Environment& environment = m_Environments[guid];
    environment.resolution = resolution;
    ProjectEnvironment(texels.data(), resolution, environment.sh);
}

void MultithreadCpuUpdateManager::AddSystemOnWorker(const SystemState& added)
{
    SystemState state = added;
    const size_t elementCount = BlockCount<SystemElement>(state.inputWorkspace->blocks[0]);
    const size_t linkCount = BlockCount<ElementLink>(state.inputWorkspace->blocks[3]);
    const ElementLink* links = BlockData<ElementLink>(state.inputWorkspace->blocks[3]);
    for (size_t l = 0; l < linkCount; ++l)
    {
        const ElementLink& link = links[l];
        if (link.source >= 0 && link.receiver >= 0 && size_t(link.source) < elementCount && size_t(link.receiver) < elementCount &&
            std::isfinite(link.weight))
            state.links.push_back(link);
    }
    auto [it, inserted] = m_Systems.emplace(state.system->guid, state);
    if (!inserted)
    {
        it->second.system->Release();
        it->second = state;
    }
    CpuWorker::AddSystem(state.system);
}

void MultithreadCpuUpdateManager::RemoveSystemOnWorker(const Geo::GeoGuid& guid)
{
    CpuWorker::RemoveSystem(guid);
    const auto it = m_Systems.find(guid);
    if (it == m_Systems.end())
        return;
    it->second.system->Release();
    m_Systems.erase(it);
}

void MultithreadCpuUpdateManager::AddProbeSetOnWorker(CpuProbeSet* probeSet)
{
    auto [it, inserted] = m_ProbeSets.emplace(probeSet->guid, probeSet);
    if (!inserted)
    {
        it->second->Release();
        it->second = probeSet;
    }
    CpuWorker::AddProbeSet(probeSet);
}

void MultithreadCpuUpdateManager::RemoveProbeSetOnWorker(const Geo::GeoGuid& guid)
{
    CpuWorker::RemoveProbeSet(guid);
    const auto it = m_ProbeSets.find(guid);
    if (it == m_ProbeSets.end())
        return;
    it->second->Release();
    m_ProbeSets.erase(it);
}

const MultithreadCpuUpdateManager::Environment* MultithreadCpuUpdateManager::FindEnvironment(const Geo::GeoGuid& guid) const
{
    const auto it = m_Environments.find(guid);
    return it != m_Environments.end() ? &it->second : nullptr;
}

void MultithreadCpuUpdateManager::Solve()
{
    m_SolveChanged.store(false);
    std::vector<SystemState*> systems;
    systems.reserve(m_Systems.size());
    for (auto& [guid, state] : m_Systems)
        systems.push_back(&state);
    std::vector<InputLight> lights;
    lights.reserve(m_Lights.size());
    for (const auto& [guid, light] : m_Lights)
        lights.push_back(light);
    RunItems(m_Properties.threadGroup, systems.size(), [&](size_t i) { SolveSystem(*systems[i], lights); });
    for (SystemState* state : systems)
    {
        state->system->updateFlags = 0;
        state->system->albedoChanged = false;
        state->system->CommitOutputs();
    }
    std::vector<CpuProbeSet*> probeSets;
    probeSets.reserve(m_ProbeSets.size());
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSets.push_back(probeSet);
    RunItems(m_Properties.threadGroup, probeSets.size(), [&](size_t i) { SolveProbeSet(*probeSets[i]); });
    m_Converged.store(!m_SolveChanged.load());
    m_SolveCount.fetch_add(1);
}

void MultithreadCpuUpdateManager::UpdateElementColours(SystemState& state, size_t elementCount)
{
    const CpuSystem& system = *state.system;
    int32_t albedoWidth = 0, albedoHeight = 0;
    const size_t albedoTexels = GetTextureAlbedoSize(state.core, albedoWidth, albedoHeight) ? size_t(albedoWidth) * size_t(albedoHeight) : 0;
    float meanAlbedo[3], meanEmission[3];
    MeanColour(system.albedo.albedoTexels, albedoTexels, 0.0f, meanAlbedo);
    MeanColour(system.albedo.emissiveTexels, albedoTexels, system.albedo.emissiveRange, meanEmission);
    state.elementAlbedo.assign(elementCount * 3, 0.0f);
    state.elementEmission.assign(elementCount * 3, 0.0f);
    std::vector<uint32_t> texelCount(elementCount, 0);
    // Each element takes the mean of the albedo texels under its output texels (the albedo is half the
    // output's size); without a texel map, or for an element no texel shows, the system's mean.
    const int32_t width = state.core->GetOutputWidth(), height = state.core->GetOutputHeight();
    const int32_t* map = BlockData<int32_t>(state.core->blocks[0]);
    if (map != nullptr && albedoTexels > 0 && BlockCount<int32_t>(state.core->blocks[0]) >= size_t(width) * size_t(height))
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const int32_t e = map[size_t(y) * size_t(width) + size_t(x)];
                if (e < 0 || size_t(e) >= elementCount)
                    continue;
                const size_t at = size_t(std::min(y / 2, albedoHeight - 1)) * size_t(albedoWidth) + size_t(std::min(x / 2, albedoWidth - 1));
                float a[3] = {0, 0, 0}, m[3] = {0, 0, 0};
                MeanColour(system.albedo.albedoTexels != nullptr ? system.albedo.albedoTexels + at * 4 : nullptr, 1, 0.0f, a);
                MeanColour(system.albedo.emissiveTexels != nullptr ? system.albedo.emissiveTexels + at * 4 : nullptr, 1,
                           system.albedo.emissiveRange, m);
                for (int c = 0; c < 3; ++c)
                {
                    state.elementAlbedo[size_t(e) * 3 + size_t(c)] += a[c];
                    state.elementEmission[size_t(e) * 3 + size_t(c)] += m[c];
                }
                ++texelCount[size_t(e)];
            }
    for (size_t e = 0; e < elementCount; ++e)
        for (int c = 0; c < 3; ++c)
        {
            float& a = state.elementAlbedo[e * 3 + size_t(c)];
            float& m = state.elementEmission[e * 3 + size_t(c)];
            a = texelCount[e] > 0 ? a / float(texelCount[e]) : meanAlbedo[c];
            m = texelCount[e] > 0 ? m / float(texelCount[e]) : meanEmission[c];
        }
}

void MultithreadCpuUpdateManager::SolveSystem(SystemState& state, const std::vector<InputLight>& lights)
{
    CpuSystem& system = *state.system;
    const size_t elementCount = BlockCount<SystemElement>(state.inputWorkspace->blocks[0]);
    const SystemElement* elements = BlockData<SystemElement>(state.inputWorkspace->blocks[0]);
    const Environment* environment = FindEnvironment(system.environmentGuid);
    const uint32_t* blocked = GetVisibilityMasks(state.visibility, elementCount);

    if (system.albedoChanged || state.elementAlbedo.size() != elementCount * 3)
        UpdateElementColours(state, elementCount);
    const float* albedo = state.elementAlbedo.data();
    const float* emission = state.elementEmission.data();

    if (state.radiosity.size() != elementCount * 3)
        state.radiosity.assign(elementCount * 3, 0.0f);
    // Light arriving over the links from the previous solve's radiosity.
    std::vector<float>& bounce = state.bounce;
    bounce.assign(elementCount * 3, 0.0f);
    const float* radiosity = state.radiosity.data();
    for (const ElementLink& link : state.links)
    {
        float* to = &bounce[size_t(link.receiver) * 3];
        const float* from = radiosity + size_t(link.source) * 3;
        to[0] += link.weight * from[0];
        to[1] += link.weight * from[1];
        to[2] += link.weight * from[2];
    }

    std::vector<float>& indirect = state.indirect;
    indirect.resize(elementCount * 3);
    system.inputLighting.resize(elementCount * 3);
    std::vector<float>& next = state.next;
    next.resize(elementCount * 3);
    for (size_t e = 0; e < elementCount; ++e)
    {
        const SystemElement& element = elements[e];
        float sky[3] = {0, 0, 0};
        if (environment != nullptr)
            EvaluateIrradiance(environment->sh, element.normal, sky);
        float direct[3] = {0, 0, 0};
        for (const InputLight& light : lights)
        {
            float one[3];
            EvaluateLight(light, element.position, element.normal, one, blocked != nullptr ? blocked[e] : 0u);
            for (int c = 0; c < 3; ++c)
                direct[c] += one[c];
        }
        for (int c = 0; c < 3; ++c)
        {
            const size_t k = e * 3 + size_t(c);
            system.inputLighting[k] = direct[c] + sky[c];
            indirect[k] = (sky[c] + bounce[k]) * m_Settings.indirectOutputScale;
            next[k] = albedo[k] * (direct[c] + sky[c] + bounce[k]) * m_Settings.bounceScale + emission[k];
        }
    }
    // Probe sets read the radiosity, so it alone tells whether the solve still moves.
    bool moved = false;
    for (size_t k = 0; k < next.size() && !moved; ++k)
        moved = std::fabs(next[k] - state.radiosity[k]) > 1e-6f * std::max(1.0f, std::fabs(next[k]));
    if (moved || !(system.updateFlags == 0 && !system.albedoChanged))
        m_SolveChanged.store(true);
    state.radiosity.swap(next);

    uint8_t* texels = system.GetOutputTexels(0);
    const int32_t pitch = system.GetOutputPitch(0);
    const int32_t width = state.core->GetOutputWidth(), height = state.core->GetOutputHeight();
    if (texels == nullptr || pitch < width * 4)
        return;
    const DataBlock& mapBlock = state.core->blocks[0];
    const int32_t* map = BlockCount<int32_t>(mapBlock) >= size_t(width) * size_t(height) ? BlockData<int32_t>(mapBlock) : nullptr;
    float mean[3] = {0, 0, 0};
    for (size_t e = 0; e < elementCount; ++e)
        for (int c = 0; c < 3; ++c)
            mean[c] += indirect[e * 3 + size_t(c)] / float(elementCount);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* out = texels + size_t(y) * size_t(pitch) + size_t(x) * 4;
            const float* colour = mean;
            if (map != nullptr)
            {
                const int32_t e = map[size_t(y) * size_t(width) + size_t(x)];
                if (e < 0 || size_t(e) >= elementCount)
                {
                    std::memset(out, 0, 4);
                    continue;
                }
                colour = &indirect[size_t(e) * 3];
            }
            EncodeRgbm(colour, kRgbmRange, out);
        }
    system.SetOutputDirty(0, true);
}

void MultithreadCpuUpdateManager::SolveProbeSet(CpuProbeSet& probeSet)
{
    const Environment* environment = FindEnvironment(probeSet.environmentGuid);
    const RadProbeSetCore& core = *probeSet.core;
    const size_t linkCount = BlockCount<ElementLink>(core.blocks[1]);
    const ElementLink* links = BlockData<ElementLink>(core.blocks[1]);
    Geo::GeoGuid linked;
    std::memcpy(&linked.a, core.head + 16, 8);
    std::memcpy(&linked.b, core.head + 24, 8);
    const auto source = m_Systems.find(linked);
    const std::vector<float>* radiosity = source != m_Systems.end() ? &source->second.radiosity : nullptr;

    for (int32_t p = 0; p < probeSet.probeCount; ++p)
    {
        float* out = probeSet.output + size_t(p) * 12;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k)
                out[c * 4 + k] = environment != nullptr ? environment->sh[c][k] * m_Settings.indirectOutputScale : 0.0f;
    }
    if (radiosity != nullptr)
        for (size_t l = 0; l < linkCount; ++l)
        {
            const ElementLink& link = links[l];
            const size_t elements = radiosity->size() / 3;
            if (link.source < 0 || link.source >= probeSet.probeCount || link.receiver < 0 || size_t(link.receiver) >= elements ||
                !std::isfinite(link.weight))
                continue;
            // The linked element adds to the constant band only.
            float* out = probeSet.output + size_t(link.source) * 12;
            for (int c = 0; c < 3; ++c)
                out[c * 4] += link.weight * (*radiosity)[size_t(link.receiver) * 3 + size_t(c)] * m_Settings.indirectOutputScale;
        }
    probeSet.MarkOutputUpdated();
}
} // namespace Enlighten
