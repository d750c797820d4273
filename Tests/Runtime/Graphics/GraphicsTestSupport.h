#pragma once
// Stand-ins for the graphics layer: a render texture that records its surface operations, a 2D
// texture with or without mip levels, a device that answers read-backs from a frame the test paints,
// and rendering services with a screen, cameras and a frame counter. The engine class table is
// registered once per test program with these classes as the implementations.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"

class FakeRenderTexture : public RenderTexture
{
public:
    static constexpr int kClassID = ClassID_RenderTexture;
    explicit FakeRenderTexture(int memLabel) : RenderTexture(memLabel) {}
    int GetClassID() const override { return ClassID_RenderTexture; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FakeRenderTexture>(memLabel); }

    bool Create() override
    {
        ++createCalls;
        created = true;
        return true;
    }
    bool IsCreated() const override { return created; }
    void DiscardContents() override { ++discardCalls; }
    bool HasMipMap() const override { return false; }
    void ApplySettings() override { ++applyCalls; }

    bool created = false;
    int createCalls = 0;
    int discardCalls = 0;
    int applyCalls = 0;
};

class FakeTexture2D : public Texture
{
public:
    static constexpr int kClassID = ClassID_Texture2D;
    explicit FakeTexture2D(int memLabel) : Texture(memLabel) {}
    int GetClassID() const override { return ClassID_Texture2D; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FakeTexture2D>(memLabel); }

    bool HasMipMap() const override { return mipMaps; }
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    void ApplySettings() override { appliedBiases.push_back(m_TextureSettings.mipBias); }

    bool mipMaps = false;
    int width = 4;
    int height = 4;
    std::vector<float> appliedBiases;
};

// Produces and registers an object of the class.
template<class T>
T* NewTestObject()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The null device with configured formats, recorded fences and a painted frame to read back.
class FakeGfxDevice : public NullGfxDevice
{
public:
    int GetDefaultRTFormat() const override { return defaultFormat; }
    int GetDefaultHDRRTFormat() const override { return defaultHDRFormat; }
    uint32_t InsertCPUFence() override { return ++lastFence; }
    void WaitOnCPUFence(uint32_t fence) override { waitedFences.push_back(fence); }
    bool ReadbackImage(ImageDescriptor& image, int x, int y, int width, int height, int destX, int destY) override;

    int defaultFormat = 0;
    int defaultHDRFormat = 2;
    uint32_t lastFence = 0;
    std::vector<uint32_t> waitedFences;
    bool failReadback = false;
    // Paints the pixel (x, y) of the frame; the default gives every pixel of every render its own value.
    std::function<uint32_t(int x, int y)> painter;
    int readbacks = 0;
};

class FakeRenderingServices : public RenderingServices
{
public:
    int GetScreenWidth() override { return screenWidth; }
    int GetScreenHeight() override { return screenHeight; }
    bool GetCurrentCameraPixelSize(int& width, int& height) override
    {
        if (!hasCurrentCamera)
            return false;
        width = cameraWidth;
        height = cameraHeight;
        return true;
    }
    void GetCameraInstanceIDs(std::vector<int>& result) override { result = cameras; }
    Rectf GetNormalizedViewportRect(Object& camera) override { return state[camera.GetInstanceID()].viewport; }
    void SetNormalizedViewportRect(Object& camera, const Rectf& rect) override
    {
        state[camera.GetInstanceID()].viewport = rect;
    }
    void ResetProjectionMatrix(Object& camera) override
    {
        CameraState& s = state[camera.GetInstanceID()];
        s.projection = s.automatic;
        s.custom = false;
    }
    Rectf ComputePixelRect(Object&) override { return Rectf(0, 0, float(screenWidth), float(screenHeight)); }
    bool IsOrthographic(Object& camera) override { return state[camera.GetInstanceID()].orthographic; }
    Matrix4x4f GetProjectionMatrix(Object& camera) override { return state[camera.GetInstanceID()].projection; }
    void SetProjectionMatrix(Object& camera, const Matrix4x4f& matrix) override
    {
        CameraState& s = state[camera.GetInstanceID()];
        s.projection = matrix;
        s.custom = true;
    }
    void RenderFrame() override;

    struct CameraState
    {
        Rectf viewport{0, 0, 1, 1};
        bool orthographic = false;
        Matrix4x4f automatic{Matrix4x4f::kIdentity};
        Matrix4x4f projection{Matrix4x4f::kIdentity};
        bool custom = false;
    };

    int screenWidth = 4;
    int screenHeight = 3;
    bool hasCurrentCamera = true;
    int cameraWidth = 1024;
    int cameraHeight = 768;
    std::vector<int> cameras;
    std::map<int, CameraState> state;
    // Projection matrices of each camera at each render.
    std::vector<std::map<int, Matrix4x4f>> renders;
    std::function<void()> onRender;
};

FakeGfxDevice& TestDevice();
FakeRenderingServices& TestServices();
// Restores the stand-ins to their defaults.
void ResetGraphicsStandIns();
