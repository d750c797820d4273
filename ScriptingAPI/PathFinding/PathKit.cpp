#include "ScriptingAPI/PathFinding/PathKit.h"

#include <chrono>

#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"

using System::Ref;
using ZorvoEngine::Vector3;

namespace Pathfinding
{
ZORVO_DEFINE_CLASS_IN(Path, "Assembly-CSharp-firstpass.dll", "Pathfinding", "Path")
{
    ZORVO_FIELDS(PATHFINDING_PATH_FIELDS)
    ZORVO_CTOR();
}

void Path::Ctor() { vectorPath = System::New<System::List<Vector3>>(); }
} // namespace Pathfinding

Ref<AstarPath> AstarPath::active;

ZORVO_DEFINE_CLASS_IN(AstarPath, "Assembly-CSharp-firstpass.dll", "", "AstarPath")
{
    ZORVO_STATIC_FIELD(active, Public)
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnDestroy);
    ZORVO_METHOD(Update);
}

ZORVO_DEFINE_CLASS_IN(Seeker, "Assembly-CSharp-firstpass.dll", "", "Seeker")
{
}

namespace
{
Pathfinding::Point3 ToPoint(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToVector(Pathfinding::Point3 p) { return Vector3::Make(p.x, p.y, p.z); }

// How long one frame's Update may spend answering paths.
constexpr auto kFrameBudget = std::chrono::milliseconds(20);
} // namespace

void AstarPath::Awake()
{
    if (data == nullptr)
        data = std::make_unique<Pathfinding::GraphData>();
    if (active.Get() == nullptr || !active)
        active = Ref<AstarPath>(this);
    else
        WarningString("Path finding: another host is already active; this one stays idle");
}

void AstarPath::OnDestroy()
{
    if (active.Get() == this)
        active = nullptr;
    m_Queue.clear();
}

bool AstarPath::DeserializeGraphs(const Ref<System::Array<uint8_t>>& bytes)
{
    if (data == nullptr)
        data = std::make_unique<Pathfinding::GraphData>();
    std::string error;
    const uint8_t* p = bytes.Get() != nullptr && bytes->get_Length() > 0 ? &(*bytes)[0] : nullptr;
    const size_t n = bytes.Get() != nullptr ? size_t(bytes->get_Length()) : 0;
    if (data->DeserializeGraphs(p, n, &error))
        return true;
    ErrorString(("Path finding: the graphs could not be read (" + error + ")").c_str());
    return false;
}

bool AstarPath::IsWalkable(Vector3 point) const
{
    const Pathfinding::GridGraph* grid = data != nullptr ? data->FirstGridGraph() : nullptr;
    return grid == nullptr || grid->IsWalkableAt(ToPoint(point));
}

bool AstarPath::NearestWalkable(Vector3 point, Vector3& nearest) const
{
    const Pathfinding::GridGraph* grid = data != nullptr ? data->FirstGridGraph() : nullptr;
    Pathfinding::Point3 found;
    if (grid == nullptr || !grid->NearestWalkablePoint(ToPoint(point), found))
        return false;
    nearest = ToVector(found);
    return true;
}

bool AstarPath::GetGroundBounds(Vector3& min, Vector3& max) const
{
    const Pathfinding::GridGraph* grid = data != nullptr ? data->FirstGridGraph() : nullptr;
    if (grid == nullptr)
        return false;
    const Pathfinding::Point3 corner = grid->corner();
    min = Vector3::Make(corner.x, corner.y, corner.z);
    max = Vector3::Make(corner.x + float(grid->width()) * grid->nodeSize(), corner.y, corner.z + float(grid->depth()) * grid->nodeSize());
    return true;
}

void AstarPath::CalculatePath(Pathfinding::Path& path) const
{
    path.vectorPath->Clear();
    const Pathfinding::GridGraph* grid = data != nullptr ? data->FirstGridGraph() : nullptr;
    if (grid == nullptr)
    {
        path.error = true;
        path.errorLog = System::String::New("No graph to search");
    }
    else
    {
        Pathfinding::PathResult r = Pathfinding::FindGridPath(*grid, ToPoint(path.startPoint), ToPoint(path.endPoint));
        path.error = r.error;
        path.errorLog = r.error ? System::String::New(r.errorLog.c_str()) : nullptr;
        for (const Pathfinding::Point3& q : r.vectorPath)
            path.vectorPath->Add(ToVector(q));
    }
    path.MarkDone();
}

void AstarPath::Update()
{
    const auto start = std::chrono::steady_clock::now();
    // Requests made by the callbacks below are answered in this frame too while the budget lasts.
    while (!m_Queue.empty())
    {
        Request request = std::move(m_Queue.front());
        m_Queue.pop_front();
        if (request.done)
        {
            CalculatePath(*request.path);
            request.done(request.path);
        }
        else
        {
            Ref<Seeker> seeker = request.seeker.Lock();
            if (seeker.Get() == nullptr || seeker->m_Current.Get() != request.path.Get())
                continue; // the seeker has gone or asked for another path since
            CalculatePath(*request.path);
            if (request.callback.Get() != nullptr)
                request.callback->Invoke(request.path);
        }
        if (std::chrono::steady_clock::now() - start > kFrameBudget)
            break;
    }
}

Ref<Pathfinding::Path> AstarPath::RequestPath(Vector3 start, Vector3 end, std::function<void(const Ref<Pathfinding::Path>&)> done)
{
    Ref<Pathfinding::Path> path = System::New<Pathfinding::Path>();
    path->startPoint = start;
    path->endPoint = end;
    m_Queue.push_back({path, {}, nullptr, std::move(done)});
    return path;
}

Ref<Pathfinding::Path> Seeker::StartPath(Vector3 start, Vector3 end, const Ref<Pathfinding::OnPathDelegate>& callback)
{
    Ref<Pathfinding::Path> path = System::New<Pathfinding::Path>();
    path->startPoint = start;
    path->endPoint = end;
    m_Current = path;
    Ref<AstarPath> host = AstarPath::active;
    if (host.Get() == nullptr || !host)
    {
        ErrorString("Path finding: there is no active host in the scene");
        path->error = true;
        path->errorLog = System::String::New("No active host");
        path->MarkDone();
        if (callback.Get() != nullptr)
            callback->Invoke(path);
        return path;
    }
    host->m_Queue.push_back({path, System::WeakRef<Seeker>(Ref<Seeker>(this)), callback, {}});
    return path;
}

bool Seeker::IsDone() const { return m_Current.Get() == nullptr || m_Current->IsDone(); }
