#pragma once
// What the engine core needs of the screen, the cameras and frame rendering. The camera subsystem
// installs an implementation with SetRenderingServices; without one there is no current camera and the
// screen is 0 x 0. Cameras are passed as the objects the caller resolved from their instance IDs.

#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Object;

class RenderingServices
{
public:
    virtual ~RenderingServices() = default;

    // Screen size in pixels (the screen manager).
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;

    // The camera manager's current camera's viewport size in pixels; false without a current camera.
    virtual bool GetCurrentCameraPixelSize(int& width, int& height) = 0;
    // Instance IDs of every camera of the camera manager.
    virtual void GetCameraInstanceIDs(std::vector<int>& result) = 0;

    virtual Rectf GetNormalizedViewportRect(Object& camera) = 0;
    virtual void SetNormalizedViewportRect(Object& camera, const Rectf& rect) = 0;
    // Back to the automatic projection (marks it dirty).
    virtual void ResetProjectionMatrix(Object& camera) = 0;
    virtual Rectf ComputePixelRect(Object& camera) = 0;
    virtual bool IsOrthographic(Object& camera) = 0;
    virtual Matrix4x4f GetProjectionMatrix(Object& camera) = 0;
    virtual void SetProjectionMatrix(Object& camera, const Matrix4x4f& matrix) = 0;

    // One frame: the module hooks before rendering, every camera of the camera manager, the hooks after.
    virtual void RenderFrame() = 0;

    // The materials the cameras made for themselves from built-in shaders (render paths, blits) are
    // destroyed, to be made again on next use; called after the device's shaders were rebuilt.
    virtual void ForgetRenderPathMaterials() {}
};

RenderingServices* GetRenderingServices();
void SetRenderingServices(RenderingServices* services);

// x and y rounded half up; width and height from the right and top edges rounded the same way
// (truncated, at least 0).
RectInt RoundRectToRectInt(const Rectf& rect);
