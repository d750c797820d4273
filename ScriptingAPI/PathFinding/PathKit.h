#pragma once
// The path-finding kit's components. The host (`AstarPath`) holds the scene's graphs and answers path
// requests on the main thread during its Update; the first host awake is the active one. A `Seeker`
// on a moving object asks the active host for paths and hands each finished path to the callback it
// was given; starting a new path forgets the seeker's previous one (its callback is not called).

#include <deque>
#include <functional>
#include <memory>

#include "Platform/Managed/List.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/PathFinding/GridGraph.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Pathfinding
{
#define PATHFINDING_PATH_FIELDS(F)                                                               \
    F(System::Boolean, error, ::System::Fields::Public)                                          \
    F(System::Ref<System::String>, errorLog, ::System::Fields::Public)                           \
    F(System::Ref<System::List<ZorvoEngine::Vector3>>, vectorPath, ::System::Fields::Public)     \
    F(ZorvoEngine::Vector3, startPoint, ::System::Fields::Public)                                \
    F(ZorvoEngine::Vector3, endPoint, ::System::Fields::Public)

// A path request and, once done, its result.
class Path final : public System::Object
{
    ZORVO_CLASS(Path, System::Object)
    ZORVO_DECLARE_FIELDS(PATHFINDING_PATH_FIELDS)

public:
    void Ctor();
    bool IsDone() const { return m_Done; }
    void MarkDone() { m_Done = true; }

private:
    bool m_Done = false;
};

using OnPathDelegate = System::Action<System::Ref<Path>>;
} // namespace Pathfinding

class Seeker;

class AstarPath final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AstarPath, ZorvoEngine::MonoBehaviour)

public:
    // The host paths go to; null while the scene has none.
    static System::Ref<AstarPath> active;

    // The graphs; made when the host wakes.
    std::unique_ptr<Pathfinding::GraphData> data;

    void Awake();
    void OnDestroy();
    // Answers the waiting requests, in the order they came, until none is left or the frame's
    // budget is spent.
    void Update();

    // Replaces the graphs with the serialized ones in the bytes; damaged bytes leave none (logged).
    bool DeserializeGraphs(const System::Ref<System::Array<uint8_t>>& bytes);
    // Answers one path now (the search the host runs for every request).
    void CalculatePath(Pathfinding::Path& path) const;
    // Queues a path that no seeker owns (a character's move order): it is always answered, in the
    // host's Update like the seekers' paths.
    System::Ref<Pathfinding::Path> RequestPath(ZorvoEngine::Vector3 start, ZorvoEngine::Vector3 end,
                                               std::function<void(const System::Ref<Pathfinding::Path>&)> done);
    size_t PendingPaths() const { return m_Queue.size(); }

    // The walkable ground of the first grid graph, for what moves without a path: whether a point
    // lies on it, its point nearest to a point, and the rectangle it spans. Without a grid graph the
    // first answers true (nothing to keep to) and the others false.
    bool IsWalkable(ZorvoEngine::Vector3 point) const;
    bool NearestWalkable(ZorvoEngine::Vector3 point, ZorvoEngine::Vector3& nearest) const;
    bool GetGroundBounds(ZorvoEngine::Vector3& min, ZorvoEngine::Vector3& max) const;

private:
    friend class Seeker;
    struct Request
    {
        System::Ref<Pathfinding::Path> path;
        System::WeakRef<Seeker> seeker;
        System::Ref<Pathfinding::OnPathDelegate> callback;
        std::function<void(const System::Ref<Pathfinding::Path>&)> done; // requests without a seeker
    };
    std::deque<Request> m_Queue;
};

class Seeker final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Seeker, ZorvoEngine::MonoBehaviour)

public:
    // Asks the active host for a path from start to end; the callback gets it when done. Without an
    // active host the path fails at once (error set, callback called).
    System::Ref<Pathfinding::Path> StartPath(ZorvoEngine::Vector3 start, ZorvoEngine::Vector3 end,
                                             const System::Ref<Pathfinding::OnPathDelegate>& callback);
    // Whether the last path asked for is done (true before any).
    bool IsDone() const;
    System::Ref<Pathfinding::Path> GetCurrentPath() const { return m_Current; }

private:
    friend class AstarPath;
    System::Ref<Pathfinding::Path> m_Current;
};
