#pragma once
// What webcam textures ask of the shell's camera capture. The shell installs its implementation at
// start-up; while none is installed there are no cameras.

#include <cstdint>
#include <string>
#include <vector>

struct CameraCaptureDeviceInfo
{
    std::string name;
    bool frontFacing = false;
};

// The record a capture shares with its texture: the controller, the latest frame's native texture,
// the texture's device id, and the new-frame and frame-read flags.
struct CameraCaptureState
{
    void* controller = nullptr;
    intptr_t nativeTexture = 0;
    uint32_t textureID = 0;
    uint8_t newFrame = 0;
    uint8_t frameRead = 0;
};

class CameraCaptureServices
{
public:
    virtual ~CameraCaptureServices() = default;
    virtual std::vector<CameraCaptureDeviceInfo> CameraCaptureListDevices() = 0;
    // A running controller for the camera, or null.
    virtual void* CameraCaptureCreate(int device, int width, int height, int frameRate, CameraCaptureState* state) = 0;
    virtual void CameraCaptureRun(void* controller) = 0;
    virtual void CameraCaptureHalt(void* controller) = 0;
    virtual void CameraCaptureDestroy(void* controller) = 0;
    virtual void CameraCaptureFrameSize(void* controller, int* width, int* height) = 0;
    virtual bool CameraCaptureIsFlipped(void* controller) = 0;
    virtual int CameraCaptureRotation(void* controller) = 0;
    // Copies the latest frame, rows bottom-up, 4 bytes per pixel.
    virtual void CameraCaptureReadToMemory(void* controller, void* pixels, int width, int height) = 0;
};

void SetCameraCaptureServices(CameraCaptureServices* services);
CameraCaptureServices* GetCameraCaptureServices();
