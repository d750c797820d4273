#pragma once
// Level-of-detail selection: one entry per LOD group (its reference point, size and LOD
// distances) and, per camera, the LOD mask and fade value of every entry. A global manager serves
// the LOD group components; tree renderers own managers of their own. Main thread only.
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;

constexpr int kMaximumLODLevels = 8;

enum LODFadeMode : int32_t
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadeInterpolated = 2,
};

// Fade-parameter markers, tested as bit patterns.
constexpr uint32_t kLODFadeInterpolatedMarker = 0x80000000u;
constexpr uint32_t kLODFadeAnimatedMarker = 0x80000001u;
constexpr uint32_t kLODFadeAnimatedAfterAnimatedMarker = 0x80000003u;

// Told its new entry index when the manager moves its entry.
class LODGroupEntryOwner
{
public:
    virtual void SetManagerIndex(int index) = 0;

protected:
    ~LODGroupEntryOwner() = default;
};

// What an entry is filled from: the group's fade settings and its LODs.
struct LODGroupDescription
{
    int32_t fadeMode = kLODFadeNone;
    bool animateCrossFading = false;
    int lodCount = 0; // at most kMaximumLODLevels are used
    float screenRelativeHeights[kMaximumLODLevels] = {};
    float fadeTransitionWidths[kMaximumLODLevels] = {};
    // The last LOD lists exactly one renderer and it is a billboard renderer.
    bool lastLODIsSingleBillboard = false;
};

struct LODGroupEntry
{
    Vector3f worldReferencePoint{0, 0, 0};
    float worldSize = 0.0f;
    float cullDistanceSqr = 0.0f;
    int32_t lodCount = 0;
    float lodDistances[kMaximumLODLevels] = {};
    uint32_t fadeParameters[kMaximumLODLevels] = {};
    LODGroupEntryOwner* owner = nullptr;
};

struct LODParameters
{
    bool orthographic = false;
    Vector3f cameraPosition{0, 0, 0};
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
};

struct LODSelection
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    int count = 0;
};

struct LODCameraState
{
    const Camera* camera = nullptr;
    double lastTime = 0.0;
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int GetManagerId() const { return m_ManagerId; }

    int AddGroup(LODGroupEntryOwner* owner, const LODGroupDescription& group, const Vector3f& worldReferencePoint,
                 float worldSize);
    void UpdateGroup(int index, LODGroupEntryOwner* owner, const LODGroupDescription& group,
                     const Vector3f& worldReferencePoint, float worldSize);
    void SetReferencePoint(int index, const Vector3f& worldReferencePoint);
    void RemoveGroup(int index);
    void Reserve(int count);
    void Clear();

    int GetEntryCount() const { return int(m_Entries.size()); }
    const LODGroupEntry& GetEntry(int index) const { return m_Entries[size_t(index)]; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }
    void SetCrossFadeDuration(float seconds) { m_CrossFadeDuration = seconds; }

    LODSelection ComputeForCamera(const LODParameters& parameters, const Camera* camera, float deltaTime);
    void ExpireCameraStates();
    void RemoveCamera(const Camera* camera);
    int GetCameraStateCount() const { return int(m_CameraStates.size()); }

private:
    void SelectLODs(const LODParameters& parameters, LODCameraState& state, float deltaTime);

    int m_ManagerId;
    dynamic_array<LODGroupEntry> m_Entries;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;
    dynamic_array<LODCameraState*> m_CameraStates;

    struct GlobalTag
    {
    };
    explicit LODGroupManager(GlobalTag);
    friend LODGroupManager& GetLODGroupManager();
};

// The global manager (id 0).
LODGroupManager& GetLODGroupManager();

// Number of manager ids handed out so far (the size of a per-camera array of managers).
int GetLODGroupManagerIdCount();
// Resizes the array to the id count (new slots null), puts the global manager in slot 0 and lets
// the collector, when one is installed (the terrain's trees), fill the slots of its managers.
typedef void (*LODGroupManagerCollector)(const Camera* camera, dynamic_array<LODGroupManager*>& managers);
void SetLODGroupManagerCollector(LODGroupManagerCollector collector);
void CollectLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers);

// The LOD fade of one renderer: 0 outside a transition, its share of a cross-fade strictly between
// 0 and 1 (never 0.5), or a value <= 0 for an interpolated LOD.
float CalculateLODFade(int groupIndex, uint32_t rendererLODMask, const uint8_t* masks, const float* fades);

// The clock of the camera states (seconds since start-up); start-up installs the player's clock.
typedef double (*LODTimeQuery)();
void SetLODTimeQuery(LODTimeQuery query);
