#pragma once
// The navigation demo's behaviour. Once the scene's agents stand in the crowd it logs the navigation
// data (tiles, polygons) and the agents, links and obstacles, and sends two agents across the wall
// (one by the gap, one over the off-mesh link). It slides the obstacle box through the agents' rows
// for its first 0.4 s and then leaves it standing, so that it carves its tiles; at 1.2 s it logs the
// polygons and sends the other two agents along the yard past the carved box; at 2.8 s it logs every
// agent's place and whether any stands inside the box.
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoSample
{
#define ZORVO_SAMPLE_NAVIGATION_DRIVER_FIELDS(F)                                                 \
    F(float, elapsed, ::System::Fields::Private | ::System::Fields::NotSerialized)               \
    F(int32_t, stage, ::System::Fields::Private | ::System::Fields::NotSerialized)

class NavigationDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(NavigationDriver, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_NAVIGATION_DRIVER_FIELDS)

    void Update();
};
} // namespace ZorvoSample
