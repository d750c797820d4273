#pragma once
// The kit's update manager: it owns the systems and probe sets handed to it, the input lights and
// environments, and runs solves on its worker (its own thread, or the caller's), spreading each solve
// over the engine's thread group.
//
// The data the solver reads (our own block contents; all little-endian, every block optional):
// - input workspace block 0: the system's elements, 8 floats each: position xyz, normal xyz, area, 0;
// - system core block 0: per output texel (row by row) the int32 element it shows, -1 for none; without
//   it every texel shows the mean of the elements;
// - input workspace block 3: links, {int32 source element, int32 receiving element, float weight}: the
//   share of the source's radiosity that reaches the receiver;
// - probe-set core block 0: probe positions, 4 floats each (xyz, 0);
// - probe-set core block 1: links {int32 probe, int32 element of the linked system, float weight}, the
//   linked system's GUID at head bytes 16-31.
// - albedo workspace block 0: per albedo texel (row by row) the int32 index of the instance it shows, -1
//   for none; block 1: the instances' 16-byte hashes, in index order.
// - visibility ("vis" file contents): uint32 magic kVisibilityMagic, uint32 element count, then per element
//   a uint32 mask of the 26 directions (VisibilityDirectionBit) in which the element's view is blocked;
//   a light whose direction from the element falls in a blocked direction does not reach it. Visibility
//   of another element count (or without the magic) is not used: lights then reach every element that
//   faces them.
//
// One solve: per element the direct irradiance of the lights and the environment's irradiance along its
// normal; radiosity = albedo x (direct + environment + bounce of the previous solve) x bounce scale +
// emission, with the element's albedo and emission the mean of the albedo texels under its output
// texels (the system's mean where there is no texel map or no texel shows the element); the output is the indirect irradiance (environment + bounce) x output scale, written as
// RGBM into output 0. Probes get the environment's first-order spherical harmonics plus their links.
// Once a solve changes nothing any more (every radiosity within a millionth of the previous solve's)
// and no command came since, Update queues no further solve until something is issued again.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Enlighten/CpuSystem.h"
#include "Platform/Enlighten/EnlightenData.h"
#include "Platform/Enlighten/GpuTextures.h"
#include "Platform/Enlighten/InputLight.h"
#include "Platform/Enlighten/KitWorker.h"
#include "Platform/Enlighten/ThreadGroup.h"

namespace Enlighten
{
constexpr float kRgbmRange = 5.0f;
constexpr float kEmissiveRgbmRange = 97.0f;

struct UpdateManagerProperties
{
    IGpuTextureAllocator* textureAllocator = nullptr;
    void* reserved0 = nullptr;
    int32_t values[7] = {6, 6, 1, 1, 4, 0, 0}; // values[2]: solves that may be pending at once
    void* reserved1 = nullptr;
    // Started by the manager, stopped with its worker; the creator releases it after the manager.
    IThreadGroup* threadGroup = nullptr; // null: solves run on the worker alone
    void* reserved2 = nullptr;
    void* reserved3 = nullptr;
    int64_t reserved4 = -1;
    int32_t reserved5 = 0;
    uint8_t runOnCallerThread = 0; // 0: the worker has a thread of its own
};

// The solver's settings (40 bytes); applied only when `enabled` (the seventh field) is above 0.
struct SolveSettings
{
    uint32_t mode;
    float indirectOutputScale;
    float bounceScale;
    float reserved0;
    float temporalCoherenceThreshold;
    float reserved1;
    float enabled;
    uint8_t bytes[12];
};
static_assert(sizeof(SolveSettings) == 40, "solve settings are 40 bytes");

struct SystemElement
{
    float position[3];
    float normal[3];
    float area;
    float reserved;
};
static_assert(sizeof(SystemElement) == 32, "elements are 8 floats");

struct ElementLink
{
    int32_t source;
    int32_t receiver;
    float weight;
};
static_assert(sizeof(ElementLink) == 12, "links are 12 bytes");

class CpuProbeSet : public BaseProbeSet
{
public:
    const RadProbeSetCore* core = nullptr;
    float* output = nullptr; // 3 x coefficients floats per probe
    int32_t probeCount = 0;
    int32_t coefficients = 4;
    // Set by the solver, taken by the engine.
    bool TakeOutputUpdated() { return m_OutputUpdated.exchange(false); }
    void MarkOutputUpdated() { m_OutputUpdated.store(true); }
    // Made and freed through the kit allocator.
    static CpuProbeSet* Create();
    void Release();

private:
    std::atomic<bool> m_OutputUpdated{false};
};

class IUpdateManager
{
public:
    virtual CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace, const void* visibility, int32_t outputs) = 0;
    virtual bool AddSystem(CpuSystem* system) = 0;
    virtual void RemoveSystem(const Geo::GeoGuid& guid, int32_t flags) = 0;
    virtual CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, void* reserved0, void* reserved1, int32_t coefficients, float* output) = 0;
    virtual bool AddProbeSet(CpuProbeSet* probeSet) = 0;
    virtual void RemoveProbeSet(const Geo::GeoGuid& guid, int32_t flags) = 0;
    virtual void UpdateLight(const Geo::GeoGuid& guid, const InputLight& light, int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    virtual void RemoveLight(const Geo::GeoGuid& guid) = 0;
    virtual void SetEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* texels) = 0;
    virtual void EnvironmentChanged(const Geo::GeoGuid& guid) = 0;
    virtual void MarkAllForUpdate() = 0;
    virtual void SetSolveSettings(const void* block) = 0;
    virtual void SetUpdateCounters(int32_t value) = 0;
    virtual void Update() = 0;
    virtual bool IsBusy() const = 0;
    virtual void Flush() = 0;
    virtual void StopWorker() = 0;
    // Stops the worker, frees every object still held and the manager itself.
    virtual void Release() = 0;

protected:
    virtual ~IUpdateManager() = default;
};

class MultithreadCpuUpdateManager : public IUpdateManager, public CpuWorker
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    ~MultithreadCpuUpdateManager() override;

    CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace, const void* visibility, int32_t outputs) override;
    bool AddSystem(CpuSystem* system) override;
    void RemoveSystem(const Geo::GeoGuid& guid, int32_t flags) override;
    CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, void* reserved0, void* reserved1, int32_t coefficients, float* output) override;
    bool AddProbeSet(CpuProbeSet* probeSet) override;
    void RemoveProbeSet(const Geo::GeoGuid& guid, int32_t flags) override;
    void UpdateLight(const Geo::GeoGuid& guid, const InputLight& light, int32_t a, int32_t b, int32_t c, int32_t d) override;
    void RemoveLight(const Geo::GeoGuid& guid) override;
    void SetEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* texels) override;
    void EnvironmentChanged(const Geo::GeoGuid& guid) override;
    void MarkAllForUpdate() override;
    void SetSolveSettings(const void* block) override;
    void SetUpdateCounters(int32_t value) override;
    void Update() override;
    bool IsBusy() const override;
    void Flush() override;
    void StopWorker() override;
    void Release() override;

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    // Solves run so far (worker side; read after a flush).
    uint64_t GetSolveCount() const { return m_SolveCount.load(); }
    // Whether the last solve left every result as it was (worker side).
    bool IsConverged() const { return m_Converged.load(); }

    // What one solve does, on the worker (public for the commands).
    void Solve();
    void ApplySolveSettings(const SolveSettings& settings) { m_Settings = settings; }
    void StoreLight(const Geo::GeoGuid& guid, const InputLight& light);
    void EraseLight(const Geo::GeoGuid& guid);
    void StoreEnvironment(const Geo::GeoGuid& guid, int32_t resolution, std::vector<float>&& texels);
    // Marks the systems lit by the environment (all systems for null) changed.
    void MarkSystemsChanged(const Geo::GeoGuid* environment);
    struct SystemState
    {
        CpuSystem* system = nullptr;
        const RadSystemCore* core = nullptr;
        const InputWorkspace* inputWorkspace = nullptr;
        const void* visibility = nullptr;
        std::vector<float> radiosity; // 3 per element, from the previous solve
        std::vector<float> elementAlbedo, elementEmission; // 3 per element, made again when the albedo changes
        std::vector<ElementLink> links; // the workspace's links that name elements (checked once)
        std::vector<float> bounce, indirect, next; // scratch of one solve
    };
    void AddSystemOnWorker(const SystemState& state);
    void UpdateElementColours(SystemState& state, size_t elementCount);
    void RemoveSystemOnWorker(const Geo::GeoGuid& guid);
    void AddProbeSetOnWorker(CpuProbeSet* probeSet);
    void RemoveProbeSetOnWorker(const Geo::GeoGuid& guid);
    void FinishSolve() { m_PendingSolves.fetch_sub(1); }

protected:
    // The system object the engine wants (its outputs are placed right after); a plain CPU system here.
    virtual CpuSystem* CreateSystem();

private:
    struct Environment
    {
        int32_t resolution = 0;
        float sh[3][4] = {}; // first-order radiance coefficients per channel
    };
    void SolveSystem(SystemState& state, const std::vector<InputLight>& lights);
    void SolveProbeSet(CpuProbeSet& probeSet);
    const Environment* FindEnvironment(const Geo::GeoGuid& guid) const;

    UpdateManagerProperties m_Properties;
    SolveSettings m_Settings;
    std::atomic<int32_t> m_PendingSolves{0};
    std::atomic<uint64_t> m_SolveCount{0};
    std::atomic<bool> m_Converged{false};
    std::atomic<bool> m_SolveChanged{false}; // set by the systems of one solve
    uint64_t m_IssuedAtLastSolve = ~uint64_t(0);
    bool m_Stopped = false;
    // Main-thread view: GUIDs accepted and not removed since.
    std::vector<Geo::GeoGuid> m_AcceptedSystems;
    std::vector<Geo::GeoGuid> m_AcceptedProbeSets;
    std::map<CpuSystem*, SystemState> m_Pending; // allocated, not yet added
    // Worker side.
    std::map<Geo::GeoGuid, SystemState> m_Systems;
    std::map<Geo::GeoGuid, CpuProbeSet*> m_ProbeSets;
    std::map<Geo::GeoGuid, InputLight> m_Lights;
    std::map<Geo::GeoGuid, Environment> m_Environments;
};

// Made with new; Release stops its worker and deletes it.
MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties);

// Scratch bytes the per-instance emissive update needs for the workspace.
size_t GetInstanceEmissiveScratchSize(const TextureAlbedoWorkspaceMaterialData* workspace);
// Writes the colour (linear, times the scale) as RGBM with range 97 into the emissive texels of the
// instance's texels; false when the workspace, the texels, the size or the instance does not fit.
bool UpdateInstanceEmissive(const TextureAlbedoWorkspaceMaterialData* workspace, uint8_t* emissiveTexels, int32_t width, int32_t height,
                            const Geo::GeoGuid& instance, const float colour[4], const float scale[4], void* scratch);

// The elements of an input workspace (block 0); null past the count.
int32_t GetInputWorkspaceElementCount(const InputWorkspace* workspace);
const SystemElement* GetInputWorkspaceElement(const InputWorkspace* workspace, int32_t index);

// First-order spherical harmonics of radiance (per channel: constant, x, y, z) of a cube environment
// (faces +X, -X, +Y, -Y, +Z, -Z of resolution² texels of four floats), weighted by solid angle.
void ProjectEnvironment(const float* texels, int32_t resolution, float sh[3][4]);
// Irradiance along the unit normal from first-order coefficients (clamped at 0).
void EvaluateIrradiance(const float sh[3][4], const float normal[3], float out[3]);
// Direct irradiance of one light at a point with a normal. A falloff table holds two words, then the
// attenuation at 13 falling distances over the range (0.681 ... 0.0714) and the value at distance 0.
// blockedDirections: the element's visibility mask (0: nothing blocked).
void EvaluateLight(const InputLight& light, const float position[3], const float normal[3], float out[3], uint32_t blockedDirections = 0);
// The bit of the direction nearest to (x, y, z) among the 26 of {-1, 0, 1}^3 without the origin, in
// the order of (i + 1) * 9 + (j + 1) * 3 + (k + 1) with the origin's 13 left out.
int VisibilityDirectionBit(const float direction[3]);
// The masks of a visibility blob made for that many elements, or null.
const uint32_t* GetVisibilityMasks(const void* visibility, size_t elementCount);
// RGBM of a linear colour with the given range (alpha the multiplier).
void EncodeRgbm(const float colour[3], float range, uint8_t out[4]);
} // namespace Enlighten
