#include "Tests/Runtime/Graphics/GraphicsTestSupport.h"

#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/ImageDescriptor.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"

// The painter speaks in rows of the picture (row 0 at the top); the device answers the bottom row first.
bool FakeGfxDevice::ReadbackImage(ImageDescriptor& image, int x, int y, int width, int height, int destX, int destY)
{
    ++readbacks;
    if (failReadback || image.data == nullptr)
        return false;
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            uint32_t value = painter ? painter(x + column, y + (height - 1 - row)) : 0xFF000000u;
            uint8_t* pixel = image.data + size_t(destY + row) * size_t(image.rowBytes) + size_t(destX + column) * 4;
            pixel[0] = uint8_t(value);
            pixel[1] = uint8_t(value >> 8);
            pixel[2] = uint8_t(value >> 16);
            pixel[3] = uint8_t(value >> 24);
        }
    }
    return true;
}

void FakeRenderingServices::RenderFrame()
{
    std::map<int, Matrix4x4f> projections;
    for (int camera : cameras)
        projections[camera] = state[camera].projection;
    renders.push_back(projections);
    if (onRender)
        onRender();
}

namespace
{
FakeGfxDevice* gDevice = nullptr;
FakeRenderingServices* gServices = nullptr;

template<class T>
void Implement()
{
    SetClassImplementation(T::kClassID, &T::ProduceInstance, int(sizeof(T)));
}

class GraphicsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&Implement<FakeRenderTexture>, &Implement<FakeTexture2D>, &RegisterGraphicsSettingsClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        ResetGraphicsStandIns();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment());
} // namespace

FakeGfxDevice& TestDevice() { return *gDevice; }
FakeRenderingServices& TestServices() { return *gServices; }

void ResetGraphicsStandIns()
{
    delete gDevice;
    delete gServices;
    gDevice = new FakeGfxDevice();
    gServices = new FakeRenderingServices();
    SetGfxDevice(gDevice);
    SetRenderingServices(gServices);
}
