#include "Runtime/Graphics/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/DataFolders.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
constexpr int kMaxSuperSize = 16;

char* gQueuedPath = nullptr;
int gQueuedSuperSize = 0;

Thread gWriterThread;

struct ScreenshotJob
{
    std::string path;
    PixelImage* picture;
};

// Encodes the picture as PNG and writes it through the engine's file accessor. The picture is read
// back top row first; it is flipped into the engine's bottom-row-first order, which the encoder
// writes last row first, so the file starts with the top of the screen.
bool WritePictureAsPNG(PixelImage& picture, const std::string& path)
{
    FlipImageY(picture);
    dynamic_array<uint8_t> bytes(kMemTexture);
    if (!EncodeImageToPNG(picture, bytes))
        return false;
    // Written beside the picture and renamed over it: a write cut short keeps the previous
    // picture, and what an earlier one left behind is removed first.
    RemoveStaleTemporaryFiles(PathToAbsolutePath(path));
    return WriteBytesToFileAtomically(bytes.data(), bytes.size(), path);
}

void* WriteScreenshot(void* userData)
{
    ScreenshotJob* job = static_cast<ScreenshotJob*>(userData);
    job->picture->SetSizeAndFormat(job->picture->width, job->picture->height, kTexFormatRGB24, 0);
    if (job->picture->format != kTexFormatRGB24 || !WritePictureAsPNG(*job->picture, job->path))
        ErrorString("Failed to store screen shot");
    ZORVO_DELETE(job->picture, kMemTexture);
    ZORVO_DELETE(job, kMemTexture);
    return nullptr;
}

void FreeQueuedPath()
{
    if (gQueuedPath != nullptr)
        ZORVO_FREE(kMemString, gQueuedPath);
    gQueuedPath = nullptr;
}

struct CameraRecord
{
    int instanceID;
    Rectf viewport;
};

struct TextureRecord
{
    int instanceID;
    float mipBias;
};

// Renders the frame superSize x superSize times with the cameras shifted by sub-pixel offsets and
// interleaves the read-backs into the picture. False when a read-back failed (a device without
// pixels to read, such as the null device): the picture would hold no frame.
bool CaptureSuperSampled(RenderingServices& services, GfxDevice* device, const RectInt& rect, int superSize,
                         PixelImage& picture)
{
    PixelImage working(rect.width, rect.height, kTexFormatRGBA32, kMemTexture);
    if (device == nullptr || working.data == nullptr)
        return false;

    std::vector<int> cameraIDs;
    services.GetCameraInstanceIDs(cameraIDs);
    std::vector<CameraRecord> cameras;
    for (int id : cameraIDs)
    {
        if (Object* camera = FindObjectInRegistry(id))
            cameras.push_back({id, services.GetNormalizedViewportRect(*camera)});
    }

    std::vector<Object*> textureObjects;
    FindObjectsOfType(ClassID_Texture, textureObjects, false);
    std::vector<TextureRecord> textures;
    float biasChange = -1.0f - std::log2(float(superSize));
    for (Object* object : textureObjects)
    {
        Texture* texture = dynamic_object_cast<Texture>(object);
        if (texture == nullptr)
            continue;
        textures.push_back({texture->GetInstanceID(), texture->GetSettings().mipBias});
        if (texture->HasMipMap() && texture->GetDimension() == kTexDim2D)
            texture->GetSettings().mipBias += biasChange;
        texture->ApplySettings();
    }

    int minAniso = 1, maxAniso = 16;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    Texture::SetAnisoLimits(16, 16);

    const float size = float(superSize);
    bool readBack = true;
    for (int j = 0; j < superSize && readBack; ++j)
    {
        for (int k = 0; k < superSize && readBack; ++k)
        {
            for (const CameraRecord& record : cameras)
            {
                Object* camera = FindObjectInRegistry(record.instanceID);
                if (camera == nullptr)
                    continue;
                services.ResetProjectionMatrix(*camera);
                Rectf pixelRect = services.ComputePixelRect(*camera);
                Matrix4x4f projection = services.GetProjectionMatrix(*camera);
                float dx = (float(k) / size - 0.5f) / (pixelRect.width * 0.5f);
                float dy = (float(j) / size - 0.5f) / (pixelRect.height * 0.5f);
                if (services.IsOrthographic(*camera))
                {
                    projection.Get(0, 3) -= dx;
                    projection.Get(1, 3) -= dy;
                }
                else
                {
                    projection.Get(0, 2) += dx;
                    projection.Get(1, 2) += dy;
                }
                services.SetProjectionMatrix(*camera, projection);
            }

            const ScreenshotRenderHooks hooks = GetScreenshotRenderHooks();
            if (hooks.beforeRender != nullptr)
                hooks.beforeRender();
            services.RenderFrame();
            if (hooks.afterRender != nullptr)
                hooks.afterRender();
            readBack = ReadbackImageTopRowFirst(*device, rect.x, rect.y, rect.width, rect.height, working.data);
            if (!readBack)
                break;

            for (int y = 0; y < rect.height; ++y)
            {
                const uint8_t* source = working.GetRow(y);
                uint8_t* target = picture.GetRow(y * superSize + j);
                for (int x = 0; x < rect.width; ++x)
                    std::memcpy(target + size_t(x * superSize + k) * 4, source + size_t(x) * 4, 4);
            }
        }
    }

    Texture::SetAnisoLimits(minAniso, maxAniso);
    for (const TextureRecord& record : textures)
    {
        Texture* texture = dynamic_object_cast<Texture>(FindObjectInRegistry(record.instanceID));
        if (texture == nullptr)
            continue;
        texture->GetSettings().mipBias = record.mipBias;
        texture->ApplySettings();
    }
    for (const CameraRecord& record : cameras)
    {
        Object* camera = FindObjectInRegistry(record.instanceID);
        if (camera == nullptr)
            continue;
        services.SetNormalizedViewportRect(*camera, record.viewport);
        services.ResetProjectionMatrix(*camera);
    }
    return readBack;
}

// The captured picture, or null.
PixelImage* CapturePicture(int superSize)
{
    RenderingServices* services = GetRenderingServices();
    GfxDevice* device = GetGfxDevicePtr();
    if (services == nullptr)
        return nullptr;
    RectInt rect = RoundRectToRectInt(Rectf(0.0f, 0.0f, float(services->GetScreenWidth()),
                                            float(services->GetScreenHeight())));
    if (rect.width <= 0 || rect.height <= 0)
        return nullptr;

    PixelImage* picture = ZORVO_NEW(PixelImage, kMemTexture)(kMemTexture);
    if (picture == nullptr)
        return nullptr;
    if (superSize < 2)
    {
        picture->Init(rect.width, rect.height, kTexFormatRGBA32);
        if (picture->data == nullptr || device == nullptr ||
            !ReadbackImageTopRowFirst(*device, rect.x, rect.y, rect.width, rect.height, picture->data))
        {
            ZORVO_DELETE(picture, kMemTexture);
            return nullptr;
        }
        return picture;
    }

    picture->Init(rect.width * superSize, rect.height * superSize, kTexFormatRGBA32);
    if (picture->data == nullptr)
    {
        ZORVO_DELETE(picture, kMemTexture);
        return nullptr;
    }
    if (!CaptureSuperSampled(*services, device, rect, superSize, *picture))
    {
        ZORVO_DELETE(picture, kMemTexture);
        return nullptr;
    }
    return picture;
}
} // namespace

ScreenshotRenderHooks& GetScreenshotRenderHooks()
{
    static ScreenshotRenderHooks hooks;
    return hooks;
}

void QueueScreenshot(const char* fileName, int superSize)
{
    std::string path = AppendPathName(GetPersistentDataFolderPath(), fileName != nullptr ? fileName : "");
    FreeQueuedPath();
    gQueuedPath = static_cast<char*>(ZORVO_MALLOC(kMemString, path.size() + 1));
    std::memcpy(gQueuedPath, path.c_str(), path.size() + 1);
    gQueuedSuperSize = std::clamp(superSize, 0, kMaxSuperSize);
}

bool IsScreenshotQueued() { return gQueuedPath != nullptr; }

const char* GetQueuedScreenshotPath() { return gQueuedPath != nullptr ? gQueuedPath : ""; }

int GetQueuedScreenshotSuperSize() { return gQueuedPath != nullptr ? gQueuedSuperSize : 0; }

namespace
{
FrameReadCallback& QueuedFrameRead()
{
    static FrameReadCallback* read = new FrameReadCallback();
    return *read;
}
} // namespace

void QueueFrameRead(FrameReadCallback callback) { QueuedFrameRead() = std::move(callback); }

bool IsFrameReadQueued() { return static_cast<bool>(QueuedFrameRead()); }

void CaptureQueuedScreenshot()
{
    if (QueuedFrameRead())
    {
        FrameReadCallback read = std::move(QueuedFrameRead());
        QueuedFrameRead() = nullptr;
        if (PixelImage* frame = CapturePicture(1))
        {
            read(frame->width, frame->height, static_cast<const unsigned char*>(frame->data));
            ZORVO_DELETE(frame, kMemTexture);
        }
    }
    if (gQueuedPath == nullptr)
        return;

    PixelImage* picture = CapturePicture(gQueuedSuperSize);
    ScreenshotJob* job = picture != nullptr ? ZORVO_NEW(ScreenshotJob, kMemTexture)() : nullptr;
    if (picture != nullptr && job == nullptr)
        ZORVO_DELETE(picture, kMemTexture);
    if (job != nullptr)
    {
        WaitForScreenshotWriter();
        job->path = gQueuedPath;
        job->picture = picture;
        gWriterThread.Run(&WriteScreenshot, job);
    }
    else
    {
        ErrorString("Failed to capture screen shot");
    }
    FreeQueuedPath();
}

void WaitForScreenshotWriter() { gWriterThread.WaitForExit(true); }
