#pragma once
// Small helpers around the graphics device that the render steps share: viewports from float
// rectangles, pixel and full-screen orthographic matrices, frustum planes, the camera clip-plane
// shader values and guards that put the device matrices back.

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;

// A plane as (normal x, y, z, distance); p is inside when dot(normal, p) + distance >= 0.
struct CullingPlane
{
    float x, y, z, d;
    float Distance(const Vector3f& p) const { return x * p.x + y * p.y + z * p.z + d; }
};

enum FrustumPlaneIndex
{
    kPlaneLeft = 0,
    kPlaneRight,
    kPlaneBottom,
    kPlaneTop,
    kPlaneNear,
    kPlaneFar,
    kPlaneFrustumCount,
};

void SetViewportFromRect(const Rectf& rect);
Matrix4x4f MakePixelOrtho(const Rectf& rect);
// (x, y) offsets the device needs to put texel centres on pixel centres; (0, 0) when it needs none.
Vector2f GetHalfTexelOffset();
void ApplyHalfTexelOffset(bool flip, Matrix4x4f& matrix);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewMatrix, bool flip);
// Orthographic projection over the unit square, identity view. Flags bit 0: no half-texel offset.
void LoadFullScreenOrthoMatrix(int flags, GfxDevice& device, float nearPlane = -1.0f, float farPlane = 100.0f);
// Left, right, bottom, top, near, far; normals point inwards and are unit length.
void ExtractFrustumPlanes(const Matrix4x4f& matrix, CullingPlane planes[kPlaneFrustumCount]);
// The planes of the device's projection x view become zorvo_CameraWorldClipPlanes0..5.
void UpdateCameraClipPlanes(GfxDevice& device);

class DeviceMatricesGuard
{
public:
    explicit DeviceMatricesGuard(GfxDevice& device);
    ~DeviceMatricesGuard();
    DeviceMatricesGuard(const DeviceMatricesGuard&) = delete;
    DeviceMatricesGuard& operator=(const DeviceMatricesGuard&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_World, m_Projection;
};

class DeviceViewProjectionGuard
{
public:
    explicit DeviceViewProjectionGuard(GfxDevice& device);
    ~DeviceViewProjectionGuard();
    DeviceViewProjectionGuard(const DeviceViewProjectionGuard&) = delete;
    DeviceViewProjectionGuard& operator=(const DeviceViewProjectionGuard&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

// Sets a global shader vector by name (camera built-ins and render-path values).
void SetGlobalShaderVector(const char* name, const Vector4f& value);
void SetGlobalShaderMatrix(const char* name, const Matrix4x4f& value);
// Binds a render texture (null: nothing) to a global texture property.
class RenderTexture;
void SetGlobalRenderTexture(int nameID, RenderTexture* texture);
// A built-in texture name ("zorvo_SpecCube0") bound to a texture by its device ID, as property
// lookups and the device's built-in table read it.
void SetBuiltinShaderTexture(const char* name, int32_t textureID, int dimension);
