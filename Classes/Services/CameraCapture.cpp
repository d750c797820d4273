#include "Classes/Services/CameraCapture.h"

#include <cmath>
#include <cstring>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/CVTextureCache.h"
#include "Platform/iOS/Assert.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Video/VideoTexture.h"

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
    CMVideoSampling_Initialize(&_cmVideoSampling);
    _width = _height = 0;
    return true;
}

void CameraCaptureController::captureOutput(const std::shared_ptr<const CaptureFrame>& frame)
{
    _lastFrame = frame;
    media::SampleBuffer sample;
    sample.imageBuffer = std::make_shared<media::ImageBuffer>();
    media::ImageBuffer& image = *sample.imageBuffer;
    image.width = frame->width;
    image.height = frame->height;
    image.pixelFormat = media::kPixelFormat32BGRA;
    image.bytesPerRow = uint32_t(frame->bytesPerRow);
    image.openGLESCompatible = true;
    image.bytes = frame->pixels;
    int width = 0, height = 0;
    const intptr_t texture = CMVideoSampling_SampleBuffer(&_cmVideoSampling, &sample, &width, &height);
    _width = uint64_t(width);
    _height = uint64_t(height);
    if (s_FrameCallback != nullptr)
        s_FrameCallback(texture, _userData);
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
    CMVideoSampling_Uninitialize(&_cmVideoSampling);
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

bool CameraCaptureIsFlipped(CameraCaptureController* controller)
{
    return controller->_cmVideoSampling.cvTextureCacheTexture != nullptr &&
           IsCVTextureFlipped(controller->_cmVideoSampling.cvTextureCacheTexture);
}

namespace
{
// The engine's view of the capture above.
class ShellCameraCaptureServices : public CameraCaptureServices
{
public:
    std::vector<CameraCaptureDeviceInfo> CameraCaptureListDevices() override
    {
        std::vector<CameraCaptureDeviceInfo> devices;
        ::CameraCaptureListDevices(&devices, [](void* udata, const char* name, bool frontFacing) {
            static_cast<std::vector<CameraCaptureDeviceInfo>*>(udata)->push_back(CameraCaptureDeviceInfo{name, frontFacing});
        });
        return devices;
    }
    void* CameraCaptureCreate(int device, int width, int height, int frameRate, CameraCaptureState* state) override
    {
        return ::CameraCaptureCreate(device, width, height, frameRate, state);
    }
    void CameraCaptureRun(void* controller) override { ::CameraCaptureRun(Controller(controller)); }
    void CameraCaptureHalt(void* controller) override { ::CameraCaptureHalt(Controller(controller)); }
    void CameraCaptureDestroy(void* controller) override { ::CameraCaptureDestroy(Controller(controller)); }
    void CameraCaptureFrameSize(void* controller, int* width, int* height) override
    {
        ::CameraCaptureFrameSize(Controller(controller), width, height);
    }
    bool CameraCaptureIsFlipped(void* controller) override { return ::CameraCaptureIsFlipped(Controller(controller)); }
    int CameraCaptureRotation(void* controller) override { return ZorvoCameraCaptureVideoRotationDeg(Controller(controller)); }
    void CameraCaptureReadToMemory(void* controller, void* pixels, int width, int height) override
    {
        ZorvoCameraCaptureReadToMemory(Controller(controller), pixels, width, height);
    }

private:
    static CameraCaptureController* Controller(void* controller) { return static_cast<CameraCaptureController*>(controller); }
};

ShellCameraCaptureServices s_CameraCaptureServices;
} // namespace

void InstallCameraCaptureServices()
{
    SetCameraCaptureServices(&s_CameraCaptureServices);
    SetWebCamFrameCallback(WebCamTextureReceiveFrame);
}
