#pragma once
// Which of a camera's active lights touch each visible object, and how much each matters: one flat
// list of (light, weight) records with each object's run sorted heaviest first, and an offset table
// with one entry per object plus one. Built in jobs after culling; readers complete the fence first.

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/JobQueue.h"

struct VisibleObject;

#include "Runtime/Lighting/ActiveLights.h"

// renderPath: the camera's effective path (0 vertex-lit, 1 forward, 2 deferred lighting, 3 deferred
// shading). Schedules nothing when there are no objects or no active lights (the outputs keep what
// they hold). The object and light arrays must stay unchanged until the fence completes.
void CullPerObjectLights(JobFence& fence, int renderPath, VisibleObject* objects, int objectCount, const ActiveLights& lights,
                         dynamic_array<LightIndexWeight>& indices, dynamic_array<int32_t>& offsets);

class BaseRenderer;
// Whether an object takes per-object lights on a path: always on the vertex-lit and forward paths; on
// the deferred paths only when one of its materials is past queue 2500 or its shader has no base pass
// for the path (the deferred lighting passes light the rest).
bool RendererNeedsPerObjectLights(const BaseRenderer& renderer, int renderPath);

// The weight of one light for an object whose world box centre is at distance² d2 from it.
float ComputeObjectLightWeight(int type, int shadowType, int renderMode, float brightness, float range, float d2);
