#pragma once
// Camera capture for the engine's webcam texture: a capture session on a camera delivers frames on
// the main thread; each frame becomes a texture of the rendering API in use (CMVideoSampling) and is
// handed to the engine. The capture devices and sessions are platform interfaces: this platform has
// no camera framework, so a provider supplies them (none is installed by the player: no cameras).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Services/VideoPlayer.h"

struct CaptureFrameRateRange
{
    double minFrameRate = 0;
    double maxFrameRate = 0;
    // Frame durations as media times (value / timescale seconds).
    int64_t minFrameDurationValue = 1;
    int32_t minFrameDurationTimescale = 30;
    int64_t maxFrameDurationValue = 1;
    int32_t maxFrameDurationTimescale = 2;
};

class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;
    virtual std::string LocalizedName() const = 0;
    virtual int Position() const = 0; // 1 back, 2 front
    // The active format's frame-rate ranges; false when the device has no active format.
    virtual bool ActiveFormatRanges(std::vector<CaptureFrameRateRange>& ranges) const = 0;
    virtual bool LockForConfiguration() = 0;
    virtual void UnlockForConfiguration() = 0;
    virtual void SetActiveFrameDurations(const CaptureFrameRateRange& range) = 0;
};

// A frame: 32-bit BGRA rows of bytesPerRow bytes.
struct CaptureFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    size_t bytesPerRow = 0;
    std::vector<uint8_t> pixels;
};

class CaptureSession
{
public:
    virtual ~CaptureSession() = default;
    virtual bool CanSetPreset(const std::string& preset) = 0;
    virtual void SetPreset(const std::string& preset) = 0;
    virtual void StartRunning() = 0;
    virtual void StopRunning() = 0;
    // Frames go to this sink on the main thread while running.
    std::function<void(const std::shared_ptr<const CaptureFrame>&)> frameSink;
    // The output's minimum frame duration (1 / fps) when the device keeps no ranges.
    int32_t outputMinFrameDurationTimescale = 0;
};

class CaptureProvider
{
public:
    virtual ~CaptureProvider() = default;
    virtual std::vector<CaptureDevice*> Devices() = 0;
    // 0 not yet asked, 1 allowed, 2 refused or restricted.
    virtual int CameraAuthorization() = 0;
    // Null when the device gives no input or no output.
    virtual std::unique_ptr<CaptureSession> CreateSession(CaptureDevice* device) = 0;
};
void SetCaptureProvider(CaptureProvider* provider);

// The engine's frame callback: the texture handle and the engine's frame record.
typedef void (*WebCamFrameCallback)(intptr_t texture, void* frameRecord);
void SetWebCamFrameCallback(WebCamFrameCallback callback);

extern const char* const kCapturePresetHigh;

class CameraCaptureController
{
public:
    bool initCapture(CaptureDevice* device, int width, int height, float fps);
    // The platform's preset for the width nearest to the request that the session accepts.
    std::string pickPresetFromWidth(int width, int height);
    // The range whose clamped rate is nearest to the request; null when the device has none.
    bool pickFrameRateRange(float fps, CaptureFrameRateRange& range);
    void captureOutput(const std::shared_ptr<const CaptureFrame>& frame);
    void start();
    void pause();
    void stop();

    CaptureSession* captureSession() const { return _captureSession.get(); }
    CaptureDevice* captureDevice() const { return _captureDevice; }
    void* _userData = nullptr;
    CMVideoSampling _cmVideoSampling;
    uint64_t _width = 0;
    uint64_t _height = 0;
    std::shared_ptr<const CaptureFrame> _lastFrame;

private:
    CaptureDevice* _captureDevice = nullptr;
    std::unique_ptr<CaptureSession> _captureSession;
};

// The engine's C interface.
void CameraCaptureListDevices(void* udata, void (*callback)(void* udata, const char* name, bool frontFacing));
CameraCaptureController* CameraCaptureCreate(int deviceIndex, int width, int height, int fps, void* frameRecord);
void CameraCaptureRun(CameraCaptureController* controller);
void CameraCaptureHalt(CameraCaptureController* controller);
void CameraCaptureDestroy(CameraCaptureController* controller);
void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height);
// Copies the last frame bottom row first; the size must be the one CameraCaptureFrameSize reports.
void ZorvoCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width, int height);
int ZorvoCameraCaptureVideoRotationDeg(CameraCaptureController* controller);
// Whether the current frame's texture is upside down.
bool CameraCaptureIsFlipped(CameraCaptureController* controller);

// Hands the engine the camera capture above (its webcam textures' interface) and the frame callback.
void InstallCameraCaptureServices();
