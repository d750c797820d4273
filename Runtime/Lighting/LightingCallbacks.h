#pragma once
// The camera moments of the engine-wide callback block (GetGlobalCallbacks, Runtime/Core), with the
// signature each array's functions have.

#include <cstdint>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Lighting/BaseRenderer.h"

class Camera;

enum LightingCallbackIndex
{
    // When a camera starts rendering: (camera).
    kCallbackBeforeCameraRender = kCallbackCameraRender,
    // Before a camera renders its canvases: (camera).
    kCallbackBeforeCanvasRender = kCallbackCameraRenderCulling,
    // After a camera's scene culling: (visible static node indices, count, visible dynamic node indices, count).
    kCallbackSceneCulled = kCallbackCameraRenderCulling2,
    // One array per renderer kind (24 .. 34): (visible objects of that kind, count, camera).
    kCallbackCustomCullingFirst = 24,
};
static_assert(int(kCallbackCustomCullingFirst) + int(kRendererTypeCount) == int(kCallbackPluginDeviceEvent));

typedef void (*BeforeCameraRenderCallback)(Camera* camera);
typedef void (*BeforeCanvasRenderCallback)(Camera* camera);
typedef void (*SceneCulledCallback)(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible,
                                    int dynamicCount);
struct VisibleObject;
typedef void (*CustomCullingCallback)(const VisibleObject* const* objects, int count, Camera* camera);
