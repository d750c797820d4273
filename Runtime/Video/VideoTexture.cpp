#include "Runtime/Video/VideoTexture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Video/VideoTextureList.h"

namespace
{
CameraCaptureServices* gCameraCapture = nullptr;

std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Every pass works on a copy: a texture's own step may create or destroy video textures.
template<class F>
void ForEachVideoTexture(F&& f)
{
    std::vector<BaseVideoTexture*> copy = VideoTextures();
    for (BaseVideoTexture* texture : copy)
        if (std::find(VideoTextures().begin(), VideoTextures().end(), texture) != VideoTextures().end())
            f(*texture);
}
} // namespace

void SetCameraCaptureServices(CameraCaptureServices* services) { gCameraCapture = services; }
CameraCaptureServices* GetCameraCaptureServices() { return gCameraCapture; }

// ---- BaseVideoTexture ------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_OBJECT_CLASS(BaseVideoTexture)

BaseVideoTexture::BaseVideoTexture(int memLabel) : Texture(memLabel) { VideoTextures().push_back(this); }

BaseVideoTexture::~BaseVideoTexture()
{
    FreePixelBuffer();
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BaseVideoTexture::CleanupBeforeDestroy()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        if (m_TextureID != 0)
            device->DeleteTexture(m_TextureID);
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Texture::CleanupBeforeDestroy();
}

void BaseVideoTexture::AllocatePixelBuffer(int width, int height)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && GetNPOTTextureSupport() == 0)
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    m_FrameWidth = width;
    m_FrameHeight = height;
    if (m_OwnsPixelBuffer)
    {
        if (height == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // Sizes are worked out in 64 bits; non-positive and oversized frames are refused.
        int64_t pixels = int64_t(width) * int64_t(height + 1);
        if (width <= 0 || height <= 0 || pixels > INT_MAX)
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        FreePixelBuffer();
        m_PixelAllocation = static_cast<uint32_t*>(ZORVO_MALLOC(kMemTexture, size_t(pixels) * 4));
        if (m_PixelAllocation == nullptr)
            return;
        m_PixelBuffer = m_PixelAllocation + width;
        for (int64_t i = 0; i < int64_t(width) * height; ++i)
            m_PixelBuffer[i] = 255;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (m_TextureID == 0)
        m_TextureID = device->CreateTextureID();
    if (m_OwnsPixelBuffer && m_PixelBuffer != nullptr)
    {
        device->DeleteTexture(m_TextureID);
        device->UploadTexture2D(m_TextureID, kTexDim2D, reinterpret_cast<const uint8_t*>(m_PixelBuffer), width * height * 4, width,
                                height, GetPixelFormat(), 1, 0, 0, GetActiveTextureColorSpace());
        TextureObjectIdMapInsert(m_TextureID, this);
        m_AllocatedWidth = width;
        m_AllocatedHeight = height;
        m_UpdatedThisFrame = true;
    }
    SetDeviceTextureParameters();
}

void BaseVideoTexture::SetDeviceTextureParameters()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetTextureParams(m_TextureID, kTexDim2D, 1, 1, 1, 0.0f, false, GetActiveTextureColorSpace());
}

void BaseVideoTexture::FreePixelBuffer()
{
    if (m_PixelAllocation != nullptr)
        ZORVO_FREE(kMemTexture, m_PixelAllocation);
    m_PixelAllocation = nullptr;
    m_PixelBuffer = nullptr;
}

void BaseVideoTexture::UploadPixelBuffer()
{
    uint32_t* pixels = GetPixelBuffer();
    if (pixels == nullptr)
    {
        m_UpdatedThisFrame = !m_OwnsPixelBuffer;
        return;
    }
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (m_TextureID == 0)
            m_TextureID = device->CreateTextureID();
        device->UploadTexture2D(m_TextureID, kTexDim2D, reinterpret_cast<const uint8_t*>(pixels), m_FrameWidth * m_FrameHeight * 4,
                                m_FrameWidth, m_FrameHeight, GetPixelFormat(), 1, 0, 0, GetActiveTextureColorSpace());
        m_AllocatedWidth = m_FrameWidth;
        m_AllocatedHeight = m_FrameHeight;
    }
    m_UpdatedThisFrame = true;
}

bool BaseVideoTexture::ExtractImage(ImageDescriptor& image, int) const
{
    uint32_t* pixels = const_cast<BaseVideoTexture*>(this)->GetPixelBuffer();
    if (pixels == nullptr)
        return false;
    ImageDescriptor source = MakeImageDescriptor(TextureFormat(GetPixelFormat()), m_FrameWidth, m_FrameHeight, m_FrameWidth * 4, pixels);
    PixelImage::Blit(image, source, 0);
    return true;
}

// ---- WebCamTexture ---------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(WebCamTexture)

WebCamTexture::WebCamTexture(int memLabel) : BaseVideoTexture(memLabel) {}

WebCamTexture::~WebCamTexture()
{
    Stop();
    if (m_CapturePixels != nullptr)
        ZORVO_FREE(kMemTexture, m_CapturePixels);
    m_CapturePixels = nullptr;
    if (m_PixelBuffer == m_CapturePixels)
        m_PixelBuffer = nullptr;
}

void WebCamTexture::SetRequested(int64_t width, int64_t height, float frameRate)
{
    // Sizes in 64 bits: anything that does not fit a positive 32-bit size is refused (0: the camera's own).
    m_WantedWidth = width > 0 && width <= INT_MAX ? int32_t(width) : 0;
    m_WantedHeight = height > 0 && height <= INT_MAX ? int32_t(height) : 0;
    m_WantedFrameRate = frameRate > 0 ? frameRate : 0;
}

std::vector<WebCamDevice> WebCamTexture::EnumerateCameras()
{
    std::vector<WebCamDevice> list;
    if (gCameraCapture == nullptr)
        return list;
    for (const CameraCaptureDeviceInfo& device : gCameraCapture->CameraCaptureListDevices())
    {
        std::string candidate = device.name;
        int i = 1;
        auto taken = [&](const std::string& name) {
            return std::any_of(list.begin(), list.end(), [&](const WebCamDevice& d) { return d.name == name; });
        };
        while (taken(candidate))
            candidate += " " + std::to_string(i++);
        list.push_back(WebCamDevice{candidate, device.frontFacing ? 1u : 0u});
    }
    return list;
}

int WebCamTexture::FindCameraIndex(const std::string& name)
{
    std::vector<WebCamDevice> cameras = EnumerateCameras();
    if (!name.empty())
    {
        for (size_t i = 0; i < cameras.size(); ++i)
            if (cameras[i].name == name)
                return int(i);
        ErrorString("Cannot find webcam device " + name + ".");
        return -1;
    }
    if (!cameras.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                "applications (like Skype).");
    return -1;
}

void WebCamTexture::StartCapture()
{
    m_OwnsPixelBuffer = false;
    int index = FindCameraIndex(m_CameraName);
    if (index < 0 || gCameraCapture == nullptr)
        return;
    if (m_TextureID == 0)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_TextureID = device->CreateTextureID();
    m_CaptureState = new CameraCaptureState();
    m_CaptureState->textureID = uint32_t(m_TextureID);
    m_CaptureState->controller =
        gCameraCapture->CameraCaptureCreate(index, m_WantedWidth, m_WantedHeight, int(m_WantedFrameRate), m_CaptureState);
    m_Capturing = m_CaptureState->controller != nullptr;
    if (!m_Capturing)
        Stop();
}

void WebCamTexture::Play()
{
    if (m_Capturing)
        gCameraCapture->CameraCaptureRun(m_CaptureState->controller);
    else
    {
        StartCapture();
        if (m_Capturing)
            gCameraCapture->CameraCaptureRun(m_CaptureState->controller);
    }
    // A capture that did not start leaves the texture not playing.
    m_Playing = m_Capturing;
}

void WebCamTexture::Pause()
{
    if (m_Capturing && gCameraCapture != nullptr)
        gCameraCapture->CameraCaptureHalt(m_CaptureState->controller);
    m_Playing = false;
}

void WebCamTexture::Stop()
{
    if (m_Capturing && gCameraCapture != nullptr)
    {
        gCameraCapture->CameraCaptureHalt(m_CaptureState->controller);
        gCameraCapture->CameraCaptureDestroy(m_CaptureState->controller);
    }
    delete m_CaptureState;
    m_CaptureState = nullptr;
    m_Capturing = false;
    if (m_CapturePixels != nullptr)
    {
        if (m_PixelBuffer == m_CapturePixels)
            m_PixelBuffer = nullptr;
        ZORVO_FREE(kMemTexture, m_CapturePixels);
        m_CapturePixels = nullptr;
    }
    FreePixelBuffer();
    m_Playing = false;
}

int WebCamTexture::GetRotationAngle()
{
    if (m_CaptureState == nullptr || gCameraCapture == nullptr)
    {
        ErrorString("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0");
        return 0;
    }
    return gCameraCapture->CameraCaptureRotation(m_CaptureState->controller);
}

bool WebCamTexture::IsVerticallyMirrored()
{
    if (m_CaptureState == nullptr || gCameraCapture == nullptr)
    {
        ErrorString("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false");
        return false;
    }
    return gCameraCapture->CameraCaptureIsFlipped(m_CaptureState->controller);
}

void WebCamTextureReceiveFrame(intptr_t nativeTexture, void* frameRecord)
{
    WebCamTexture::OnCapturedFrame(nativeTexture, static_cast<CameraCaptureState*>(frameRecord));
}

void WebCamTexture::OnCapturedFrame(intptr_t nativeTexture, CameraCaptureState* state)
{
    if (state == nullptr)
        return;
    state->nativeTexture = nativeTexture;
    state->newFrame = 1;
    state->frameRead = 0;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->RegisterNativeTexture(TextureID(state->textureID), nativeTexture, kTexDim2D);
}

void WebCamTexture::UpdateFrame()
{
    if (!m_Capturing || m_CaptureState == nullptr || !m_CaptureState->newFrame || gCameraCapture == nullptr)
        return;
    int width = 0, height = 0;
    gCameraCapture->CameraCaptureFrameSize(m_CaptureState->controller, &width, &height);
    m_FrameWidth = width;
    m_FrameHeight = height;
    m_AllocatedWidth = width;
    m_AllocatedHeight = height;
    SetDeviceTextureParameters();
    m_UpdatedThisFrame = true;
    m_CaptureState->newFrame = 0;
}

uint32_t* WebCamTexture::GetPixelBuffer()
{
    if (m_CaptureState == nullptr || gCameraCapture == nullptr)
        return m_PixelBuffer;
    if (m_CaptureState->frameRead)
        return m_PixelBuffer;
    int width = 0, height = 0;
    gCameraCapture->CameraCaptureFrameSize(m_CaptureState->controller, &width, &height);
    if (width <= 0 || height <= 0 || int64_t(width) * height > INT_MAX / 4)
        return m_PixelBuffer;
    if (m_CapturePixels == nullptr || width != m_FrameWidth || height != m_FrameHeight)
    {
        if (m_CapturePixels != nullptr)
            ZORVO_FREE(kMemTexture, m_CapturePixels);
        m_CapturePixels = static_cast<uint32_t*>(ZORVO_MALLOC(kMemTexture, size_t(width) * size_t(height) * 4));
        m_FrameWidth = width;
        m_FrameHeight = height;
    }
    m_PixelBuffer = m_CapturePixels;
    if (m_PixelBuffer != nullptr)
        gCameraCapture->CameraCaptureReadToMemory(m_CaptureState->controller, m_PixelBuffer, width, height);
    m_CaptureState->frameRead = 1;
    return m_PixelBuffer;
}

// ---- Passes ----------------------------------------------------------------------------------------

void UpdateAllVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) {
        texture.SetUpdatedThisFrame(false);
        if (texture.IsPlaying())
            texture.UpdateFrame();
    });
}

void PauseAllVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Pause(); });
}

void StopAllVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Stop(); });
}

void SuspendAllVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Suspend(); });
}

void ResumeAllVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Resume(); });
}

void RegisterVideoTextureClasses()
{
    SetClassImplementation(ClassID_BaseVideoTexture, &BaseVideoTexture::ProduceInstance, int(sizeof(BaseVideoTexture)));
    SetClassImplementation(ClassID_WebCamTexture, &WebCamTexture::ProduceInstance, int(sizeof(WebCamTexture)));
}
