#include "Runtime/Camera/CullingGroup.h"

#include <algorithm>

#include "Platform/Managed/Runtime.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"

namespace
{
dynamic_array<CullingGroup*>& Groups()
{
    static dynamic_array<CullingGroup*> groups;
    return groups;
}

CullingGroupEventSink gSink = nullptr;

constexpr int kKindVisibility = 1;
constexpr int kKindDistance = 2;

// What one job needs of a group.
struct GroupRecord
{
    const float* spheres;
    uint8_t* states;
    int kind;
    Vector3f reference;
    const CullingGroupThreshold* thresholds;
    int thresholdCount;
    bool cullBeyondLastBand;
};

struct Piece
{
    int group;
    int first;
    int count;
};

struct CullingGroupJobData
{
    const SceneCullingParameters* parameters;
    const OcclusionBuffer* occlusion; // null while occlusion culling is not in use
    std::vector<GroupRecord> groups;
    std::vector<std::vector<Piece>> jobs;
};

void ComputeBands(const GroupRecord& g, int first, int end)
{
    const float rx = g.reference.x, ry = g.reference.y, rz = g.reference.z;
    auto band = [&](int i) {
        const float* s = g.spheres + 4 * size_t(i);
        const float dx = s[0] - rx, dy = s[1] - ry, dz = s[2] - rz;
        const float v = dx * dx + dy * dy + dz * dz - s[3] * s[3];
        int b = 0;
        for (int t = 0; t < g.thresholdCount; ++t)
            b += v > g.thresholds[t].value[0] ? 1 : 0;
        return uint8_t(b);
    };
    int i = first;
    // Four spheres per step, then the rest one by one.
    for (; i + 4 <= end; i += 4)
    {
        const uint8_t b0 = band(i), b1 = band(i + 1), b2 = band(i + 2), b3 = band(i + 3);
        g.states[i] = b0;
        g.states[i + 1] = b1;
        g.states[i + 2] = b2;
        g.states[i + 3] = b3;
    }
    for (; i < end; ++i)
        g.states[i] = band(i);
}

void SetSphereVisibility(const SceneCullingParameters& parameters, const OcclusionBuffer* occlusion, const GroupRecord& g, int first,
                         int end)
{
    IUmbra* umbra = occlusion != nullptr ? GetIUmbra() : nullptr;
    if (umbra != nullptr)
        umbra->CullSpheresByOcclusion(g.spheres, occlusion, first, end, g.states, CullingGroup::kVisible, true);
    else
        SetSphereStatesByPlanes(parameters, g.spheres, first, end, g.states, CullingGroup::kVisible, true);
}

void RunPiece(const SceneCullingParameters& parameters, const OcclusionBuffer* occlusion, const GroupRecord& g, const Piece& piece)
{
    const int first = piece.first, end = piece.first + piece.count;
    switch (g.kind)
    {
    case 0:
        for (int i = first; i < end; ++i)
            g.states[i] = uint8_t(g.states[i] & ~CullingGroup::kVisible);
        break;
    case kKindVisibility:
        SetSphereVisibility(parameters, occlusion, g, first, end);
        break;
    case kKindDistance:
        ComputeBands(g, first, end);
        break;
    default:
        ComputeBands(g, first, end);
        SetSphereVisibility(parameters, occlusion, g, first, end);
        break;
    }
    if (g.cullBeyondLastBand)
        for (int i = first; i < end; ++i)
            if ((g.states[i] & 0x7F) >= g.thresholdCount)
                g.states[i] = uint8_t(g.states[i] & ~CullingGroup::kVisible);
}

void RunCullingGroupJob(void* userData, unsigned index)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    for (const Piece& piece : data.jobs[index])
        RunPiece(*data.parameters, data.occlusion, data.groups[size_t(piece.group)], piece);
}

void ScheduleAndCompleteCullingGroupJobs(const SceneCullingParameters& parameters, int cameraInstanceID, const OcclusionBuffer* occlusion)
{
    dynamic_array<CullingGroup*>& groups = Groups();
    if (groups.empty())
        return;
    CullingGroupJobData data;
    data.parameters = &parameters;
    data.occlusion = occlusion;
    int total = 0;
    for (CullingGroup* group : groups)
    {
        GroupRecord record;
        record.spheres = group->GetSpheres();
        record.states = group->GetStates();
        record.kind = kKindVisibility | (group->GetThresholdCount() > 0 ? kKindDistance : 0);
        if (group->targetCamera != cameraInstanceID)
            record.kind &= ~kKindVisibility;
        record.reference = group->GetReferencePosition();
        record.thresholds = group->GetThresholds();
        record.thresholdCount = group->GetThresholdCount();
        record.cullBeyondLastBand = !group->visibleBeyondLastBand;
        data.groups.push_back(record);
        total += record.spheres != nullptr ? group->GetSphereCount() : 0;
    }
    if (total == 0)
        return;
    const int jobCount = std::max(1, ComputeJobCount(total, 256));
    const int perJob = (total + jobCount - 1) / jobCount;
    data.jobs.resize(size_t(jobCount));
    // Consecutive spheres of the concatenated groups: a job may cover parts of several groups.
    int job = 0, taken = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        if (data.groups[g].spheres == nullptr)
            continue;
        int first = 0, left = groups[g]->GetSphereCount();
        while (left > 0)
        {
            const int count = std::min(left, perJob - taken);
            data.jobs[size_t(job)].push_back(Piece{int(g), first, count});
            first += count;
            left -= count;
            taken += count;
            if (taken == perJob)
            {
                ++job;
                taken = 0;
            }
        }
    }
    const int used = std::min(jobCount, job + (taken > 0 ? 1 : 0));
    if (!JobQueueExists())
    {
        for (int i = 0; i < used; ++i)
            RunCullingGroupJob(&data, unsigned(i));
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &RunCullingGroupJob, &data, used);
    CompleteJob(fence);
}

void SendEvents(CullingGroup& group, const dynamic_array<CullingGroupEvent>& events)
{
    if (gSink != nullptr)
        gSink(group, events.data(), int(events.size()));
}
} // namespace

CullingGroup::CullingGroup() = default;

CullingGroup::~CullingGroup() = default;

void CullingGroup::SetBoundingSpheres(const float* spheres, int count)
{
    m_Spheres = spheres;
    SetBoundingSphereCount(spheres != nullptr ? count : 0);
}

void CullingGroup::SetBoundingSphereCount(int count)
{
    count = std::max(0, count);
    m_SphereCount = count;
    m_States.resize_initialized(size_t(count), 0);
    m_PreviousStates.resize_initialized(size_t(count), 0);
}

void CullingGroup::SetBoundingDistances(const float* squaredDistances, int count)
{
    count = std::max(0, std::min(count, 127));
    m_Thresholds.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        for (float& v : m_Thresholds[size_t(i)].value)
            v = squaredDistances[i];
    m_ThresholdCount = count;
}

void CullingGroup::SetReferenceTransform(Transform* transform) { m_ReferenceTransform = PPtr<Transform>(transform); }

Vector3f CullingGroup::GetReferencePosition() const
{
    if (Transform* transform = m_ReferenceTransform)
        return transform->GetPosition();
    return m_ReferencePoint;
}

void AddCullingGroup(CullingGroup& group)
{
    if (group.listIndex >= 0)
        return;
    group.listIndex = int(Groups().size());
    Groups().push_back(&group);
}

void RemoveCullingGroup(CullingGroup& group)
{
    dynamic_array<CullingGroup*>& groups = Groups();
    const int index = group.listIndex;
    if (index < 0 || index >= int(groups.size()) || groups[size_t(index)] != &group)
        return;
    CullingGroup* last = groups.back();
    groups[size_t(index)] = last;
    last->listIndex = index;
    groups.pop_back();
    group.listIndex = -1;
}

int GetCullingGroupCount() { return int(Groups().size()); }

CullingGroup* GetCullingGroup(int index) { return index >= 0 && index < int(Groups().size()) ? Groups()[size_t(index)] : nullptr; }

void DestroyCullingGroup(CullingGroup* group)
{
    if (group == nullptr)
        return;
    RemoveCullingGroup(*group);
    if (group->managedHandle != 0)
        System::RuntimeGCHandleFree(group->managedHandle);
    if (group->secondHandle != 0)
        System::RuntimeGCHandleFree(group->secondHandle);
    delete group;
}

void SetCullingGroupEventSink(CullingGroupEventSink sink) { gSink = sink; }

void SendVisibleCullingGroupEvents(CullingGroup& group) { group.SendChangedStates(true); }

void SendOtherCullingGroupEvents(CullingGroup& group) { group.SendChangedStates(false); }

void CullingGroup::SendChangedStates(bool visibleOnly)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    for (int i = 0; i < m_SphereCount; ++i)
    {
        const uint8_t current = m_States[size_t(i)];
        uint8_t& previous = m_PreviousStates[size_t(i)];
        if (current != previous && (!visibleOnly || (current & kVisible) != 0))
        {
            events.push_back(CullingGroupEvent{i, previous, current, {0, 0}});
            previous = current;
        }
    }
    SendEvents(*this, events);
}

void UpdateCullingGroups(const SceneCullingParameters& parameters, int cameraInstanceID, const OcclusionBuffer* occlusion)
{
    ScheduleAndCompleteCullingGroupJobs(parameters, cameraInstanceID, occlusion);
    // Handlers may dispose groups: the list is read again after each one.
    dynamic_array<CullingGroup*>& groups = Groups();
    for (size_t i = 0; i < groups.size();)
    {
        CullingGroup* group = groups[i];
        if (group->targetCamera == cameraInstanceID)
        {
            SendVisibleCullingGroupEvents(*group);
            if (i < groups.size() && groups[i] == group)
                SendOtherCullingGroupEvents(*group);
        }
        // A disposed group's slot now holds the list's last group, which is visited next.
        if (i < groups.size() && groups[i] == group)
            ++i;
    }
}
