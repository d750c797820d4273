#include "Tools/SampleData/SampleNavigationScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "Tools/SampleData/SampleNavigationDemo.h"
#include "Tools/SampleData/SampleScriptNames.h"

namespace ZorvoSample
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(NavigationDriver, kSampleScriptImage, kSampleScriptNamespace, kNavigationDriverClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_NAVIGATION_DRIVER_FIELDS)
    ZORVO_METHOD(Update)
}

namespace
{
float NavFrameTime() { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(); }
void NavLog(const std::string& text) { ZorvoEngine::Debug::Log(String::New(text.c_str())); }

// The obstacle box: 2 x 2, sliding along z = 2.5 from x = 15 to x = 7.
constexpr float kBoxZ = 2.5f, kBoxFromX = 15.0f, kBoxToX = 7.0f, kSlideSeconds = 0.4f;
// It carves once it has stood still for its 0.5 s; the yard agents leave after that.
constexpr float kSendAt = 1.2f, kReportAt = 2.8f;

NavMeshAgent* FindAgent(NavMeshManager& manager, const char* name)
{
    for (NavMeshAgent* agent : manager.GetAgents())
        if (agent != nullptr && std::strcmp(agent->GetGameObject().GetName(), name) == 0)
            return agent;
    return nullptr;
}

Transform* ObstacleTransform(NavMeshManager& manager)
{
    for (const NavMeshManager::ObstacleEntry& entry : manager.GetObstacles())
        if (entry.obstacle != nullptr && entry.obstacle->GetGameObjectPtr() != nullptr)
            return static_cast<Transform*>(entry.obstacle->GetGameObject().GetTransform());
    return nullptr;
}

int CountPolygons(const dtNavMesh& mesh, int* tiles)
{
    int polygons = 0;
    *tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile != nullptr && tile->header != nullptr)
        {
            ++*tiles;
            polygons += tile->header->polyCount;
        }
    return polygons;
}

bool SendTo(NavMeshManager& manager, const char* name, float x, float z)
{
    NavMeshAgent* agent = FindAgent(manager, name);
    CrowdManager* crowd = manager.GetCrowdManager();
    if (agent == nullptr || crowd == nullptr || agent->GetCrowdHandle() < 0)
        return false;
    const float target[3] = {x, kNavigationDemoHeight, z};
    return crowd->RequestMoveTarget(agent->GetCrowdHandle(), target);
}
} // namespace

void NavigationDriver::Update()
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr || manager->GetInternalNavMesh() == nullptr)
        return;
    const dtNavMesh& mesh = *manager->GetInternalNavMesh();
    char text[320];
    if (stage == 0)
    {
        // Start once every agent stands in the crowd.
        for (const char* name : {"NavAgent0", "NavAgent1", "NavAgent2", "NavAgent3"})
            if (NavMeshAgent* agent = FindAgent(*manager, name); agent == nullptr || agent->GetCrowdHandle() < 0)
                return;
        int tiles = 0;
        const int polygons = CountPolygons(mesh, &tiles);
        std::snprintf(text, sizeof(text), "Navigation: %d tiles, %d polygons, %zu agents, %d off-mesh links, %zu obstacles", tiles, polygons,
                      manager->GetAgents().size(), int(manager->GetOffMeshLinks().size()), manager->GetObstacles().size());
        NavLog(text);
        SendTo(*manager, "NavAgent0", 1.5f, 6.5f);
        SendTo(*manager, "NavAgent1", 13.5f, 6.5f);
        stage = 1;
        return;
    }
    elapsed += NavFrameTime();
    Transform* box = ObstacleTransform(*manager);
    if (stage == 1 && box != nullptr)
    {
        const float t = std::fmin(elapsed / kSlideSeconds, 1.0f);
        box->SetPosition(Vector3f(kBoxFromX + (kBoxToX - kBoxFromX) * t, kNavigationDemoHeight, kBoxZ));
        if (t >= 1.0f)
            stage = 2;
    }
    if (stage == 2 && elapsed >= kSendAt)
    {
        int tiles = 0;
        const int polygons = CountPolygons(mesh, &tiles);
        std::snprintf(text, sizeof(text), "Navigation at %.1f s: the box stands at x %.1f and carves: %d tiles, %d polygons", double(kSendAt),
                      double(kBoxToX), tiles, polygons);
        NavLog(text);
        SendTo(*manager, "NavAgent2", 12.5f, 2.5f);
        SendTo(*manager, "NavAgent3", 12.5f, 1.5f);
        stage = 3;
    }
    if (stage == 3 && elapsed >= kReportAt)
    {
        std::snprintf(text, sizeof(text), "Navigation at %.1f s:", double(kReportAt));
        std::string line = text;
        bool inside = false;
        for (const char* name : {"NavAgent0", "NavAgent1", "NavAgent2", "NavAgent3"})
        {
            NavMeshAgent* agent = FindAgent(*manager, name);
            Transform* transform = agent != nullptr ? static_cast<Transform*>(agent->GetGameObject().GetTransform()) : nullptr;
            if (transform == nullptr)
                continue;
            const Vector3f p = transform->GetPosition();
            if (std::fabs(p.x - kBoxToX) < 1.0f && std::fabs(p.z - kBoxZ) < 1.0f)
                inside = true;
            std::snprintf(text, sizeof(text), " %s (%.2f, %.2f)", name, double(p.x), double(p.z));
            line += text;
        }
        line += inside ? "; an agent stands inside the box" : "; no agent inside the box";
        NavLog(line);
        stage = 4;
    }
}
} // namespace ZorvoSample
