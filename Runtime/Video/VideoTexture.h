#pragma once
// Video textures: textures whose pixels a video source produces at run time. BaseVideoTexture keeps
// the frame size, an optional CPU pixel buffer and its upload, the playing state and the per-frame
// "updated" flag, and membership in the list of all video textures. WebCamTexture shows a device
// camera through the shell's camera capture.

#include <cstdint>
#include <string>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Video/CameraCaptureServices.h"

class BaseVideoTexture : public Texture
{
    DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture, ClassID_BaseVideoTexture)
public:
    explicit BaseVideoTexture(int memLabel);
    ~BaseVideoTexture() override;
    void CleanupBeforeDestroy() override;

    virtual void AllocatePixelBuffer(int width, int height);
    virtual void FreePixelBuffer();
    virtual uint32_t* GetPixelBuffer() { return m_PixelBuffer; }
    virtual void UploadPixelBuffer();
    virtual void UpdateFrame() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    virtual bool IsPlaying() const { return m_Playing; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetRotationAngle() { return 0; }
    virtual bool IsVerticallyMirrored() { return false; }
    virtual int GetPixelFormat() const { return 5; }

    int64_t GetMemoryUsage() const override { return int64_t(m_FrameWidth) * int64_t(m_FrameHeight) * 4; }
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_FrameWidth; }
    int GetDataHeight() const override { return m_FrameHeight; }
    // The device texture's size: the allocation once a frame was uploaded.
    int GetGLWidth() const override { return m_AllocatedWidth > 0 ? m_AllocatedWidth : m_FrameWidth; }
    int GetGLHeight() const override { return m_AllocatedHeight > 0 ? m_AllocatedHeight : m_FrameHeight; }
    bool ExtractImage(ImageDescriptor& image, int imageIndex = 0) const override;

    bool IsUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }
    // Used size (the frame's data) against the allocated device size, for blits from video sources.
    int GetAllocatedWidth() const { return m_AllocatedWidth; }
    int GetAllocatedHeight() const { return m_AllocatedHeight; }
    void SetOwnsPixelBuffer(bool owns) { m_OwnsPixelBuffer = owns; }

protected:
    void SetDeviceTextureParameters();

    uint32_t* m_PixelBuffer = nullptr;
    uint32_t* m_PixelAllocation = nullptr;
    int m_FrameWidth = 16;
    int m_FrameHeight = 16;
    int m_AllocatedWidth = 0;
    int m_AllocatedHeight = 0;
    bool m_Playing = false;
    bool m_UpdatedThisFrame = false;
    bool m_OwnsPixelBuffer = true;
};

struct WebCamDevice
{
    std::string name;
    uint32_t flags = 0; // bit 0: front facing
};

class WebCamTexture : public BaseVideoTexture
{
    DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture, ClassID_WebCamTexture)
public:
    explicit WebCamTexture(int memLabel);
    ~WebCamTexture() override;

    uint32_t* GetPixelBuffer() override;
    void UpdateFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetRotationAngle() override;
    bool IsVerticallyMirrored() override;
    int GetPixelFormat() const override { return 14; }
    bool IsCapturing() const { return m_Capturing; }

    static std::vector<WebCamDevice> EnumerateCameras();
    static int FindCameraIndex(const std::string& name);
    void StartCapture();
    static void OnCapturedFrame(intptr_t nativeTexture, CameraCaptureState* state);

    void SetCameraName(const std::string& name) { m_CameraName = name; }
    void SetRequested(int64_t width, int64_t height, float frameRate);

private:
    int32_t m_WantedWidth = 0;
    int32_t m_WantedHeight = 0;
    float m_WantedFrameRate = 0;
    std::string m_CameraName;
    bool m_Capturing = false;
    CameraCaptureState* m_CaptureState = nullptr;
    uint32_t* m_CapturePixels = nullptr;
};

// The shell's frame callback: a captured frame's native texture for the webcam texture whose capture
// record is frameRecord.
void WebCamTextureReceiveFrame(intptr_t nativeTexture, void* frameRecord);
