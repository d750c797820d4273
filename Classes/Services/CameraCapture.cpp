#include "Classes/Services/CameraCapture.h"

#include <cmath>
#include <cstring>

#include "Classes/Zorvo/AppController.h"
#include "Platform/iOS/Assert.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char kCameraCaptureSource[] = "Classes/Zorvo/CameraCapture";
CaptureProvider* s_Provider = nullptr;
WebCamFrameCallback s_FrameCallback = nullptr;

struct PresetRow
{
    int width;
    const char* preset;
};
const PresetRow kPresets[] = {
    {352, "AVCaptureSessionPreset352x288"},
    {640, "AVCaptureSessionPreset640x480"},
    {1280, "AVCaptureSessionPreset1280x720"},
    {1920, "AVCaptureSessionPreset1920x1080"},
};
}

const char* const kCapturePresetHigh = "AVCaptureSessionPresetHigh";

void SetCaptureProvider(CaptureProvider* provider)
{
    s_Provider = provider;
}

void SetWebCamFrameCallback(WebCamFrameCallback callback)
{
    s_FrameCallback = callback;
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    int bestWidth = -10000;
    const char* chosen = nullptr;
    for (const PresetRow& row : kPresets)
    {
        if (std::abs(width - row.width) < std::abs(width - bestWidth) && _captureSession &&
            _captureSession->CanSetPreset(row.preset))
        {
            chosen = row.preset;
            bestWidth = row.width;
        }
    }
    if (chosen == nullptr)
    {
        ConsolePrintf("Cannot pick capture preset\n");
        return kCapturePresetHigh;
    }
    return chosen;
}

bool CameraCaptureController::pickFrameRateRange(float fps, CaptureFrameRateRange& range)
{
    std::vector<CaptureFrameRateRange> ranges;
    if (_captureDevice == nullptr || !_captureDevice->ActiveFormatRanges(ranges))
        return false;
    const CaptureFrameRateRange* best = nullptr;
    double bestDistance = 0;
    for (const CaptureFrameRateRange& r : ranges)
    {
        double clamped = std::min(std::max((double)fps, r.minFrameRate), r.maxFrameRate);
        double distance = std::fabs(fps - clamped);
        if (best == nullptr || distance < bestDistance)
        {
            best = &r;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
    {
        ConsolePrintf("Cannot pick frame rate range\n");
        return false;
    }
    range = *best;
    return true;
}

bool CameraCaptureController::initCapture(CaptureDevice* device, int width, int height, float fps)
{
    if (s_Provider == nullptr || s_Provider->CameraAuthorization() == 2 || device == nullptr)
        return false;
    _captureDevice = device;
    _captureSession = s_Provider->CreateSession(device);
    if (!_captureSession)
        return false;
    if (device->LockForConfiguration())
    {
        CaptureFrameRateRange range;
        if (pickFrameRateRange(fps, range))
            device->SetActiveFrameDurations(range);
        else
            _captureSession->outputMinFrameDurationTimescale = (int32_t)fps;
        device->UnlockForConfiguration();
    }
    _captureSession->frameSink = [this](const std::shared_ptr<const CaptureFrame>& frame) { captureOutput(frame); };
    _captureSession->SetPreset(pickPresetFromWidth(width, height));
    _width = _height = 0;
    return true;
}

void CameraCaptureController::captureOutput(const std::shared_ptr<const CaptureFrame>& frame)
{
    _lastFrame = frame;
    _width = frame->width;
    _height = frame->height;
    // Frames reach the engine without a texture: there is no video texture cache on this platform.
    if (s_FrameCallback != nullptr)
        s_FrameCallback(0, _userData);
}

void CameraCaptureController::start()
{
    if (_captureSession)
        _captureSession->StartRunning();
}

void CameraCaptureController::pause()
{
    if (_captureSession)
        _captureSession->StopRunning();
}

void CameraCaptureController::stop()
{
    if (_captureSession)
    {
        _captureSession->StopRunning();
        _captureSession->frameSink = nullptr;
    }
    _captureSession.reset();
    _captureDevice = nullptr;
    _lastFrame.reset();
}

void CameraCaptureListDevices(void* udata, void (*callback)(void* udata, const char* name, bool frontFacing))
{
    if (s_Provider == nullptr)
        return;
    for (CaptureDevice* device : s_Provider->Devices())
        callback(udata, device->LocalizedName().c_str(), device->Position() == 2);
}

CameraCaptureController* CameraCaptureCreate(int deviceIndex, int width, int height, int fps, void* frameRecord)
{
    if (s_Provider == nullptr)
        return nullptr;
    std::vector<CaptureDevice*> devices = s_Provider->Devices();
    if (deviceIndex < 0 || (size_t)deviceIndex >= devices.size())
        return nullptr;
    auto controller = std::make_unique<CameraCaptureController>();
    if (!controller->initCapture(devices[deviceIndex], width, height, (float)fps))
        return nullptr;
    controller->_userData = frameRecord;
    return controller.release();
}

void CameraCaptureRun(CameraCaptureController* controller)
{
    controller->start();
}

void CameraCaptureHalt(CameraCaptureController* controller)
{
    controller->pause();
}

void CameraCaptureDestroy(CameraCaptureController* controller)
{
    controller->stop();
    delete controller;
}

void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height)
{
    *width = (int)controller->_width;
    *height = (int)controller->_height;
}

void ZorvoCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int w, int h)
{
    if (!((uint64_t)w == controller->_width && (uint64_t)h == controller->_height) || !controller->_lastFrame)
    {
        // A size other than the frame's would write past the destination: nothing is copied.
        ios::AssertionFailure("w == controller->_width && h == controller->_height", kCameraCaptureSource, __LINE__);
        return;
    }
    const CaptureFrame& frame = *controller->_lastFrame;
    std::vector<uint8_t> copy(frame.pixels.begin(), frame.pixels.begin() + frame.bytesPerRow * frame.height);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t rowBytes = (size_t)w * 4;
    for (int row = h - 1; row >= 0; --row, out += rowBytes)
        std::memcpy(out, copy.data() + (size_t)row * frame.bytesPerRow, rowBytes);
}

int ZorvoCameraCaptureVideoRotationDeg(CameraCaptureController* controller)
{
    bool front = controller->captureDevice() != nullptr && controller->captureDevice()->Position() == 2;
    switch (GetAppContentOrientation())
    {
    case 1: return 90;
    case 2: return 270;
    case 3: return front ? 180 : 0;
    case 4: return front ? 0 : 180;
    default: return 0; // unknown orientation: the picture as the sensor gives it
    }
}
