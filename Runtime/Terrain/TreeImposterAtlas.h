#pragma once
// The billboard images of a terrain's mesh-tree prototypes, rendered side by side into one render
// texture by a hidden orthographic camera from the current viewing direction. While the view keeps
// turning the images go into a texture without mip maps; once the view has been still for 16 updates
// they are rendered once more into the mip-mapped texture, which is used until the view turns again.

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Camera;
class RenderTexture;
class TreeDatabase;
namespace Zorvo
{
class GameObject;
}

class TreeImposterAtlas
{
public:
    static constexpr int kImageHeight = 256;
    static constexpr int kMaxAtlasWidth = 2048;

    explicit TreeImposterAtlas(TreeDatabase& trees);
    ~TreeImposterAtlas();
    TreeImposterAtlas(const TreeImposterAtlas&) = delete;
    TreeImposterAtlas& operator=(const TreeImposterAtlas&) = delete;

    // Renders the images again when the camera's pitch or yaw changed by 0.1 degree or more; true when
    // the texture in use changed.
    bool Update(const Camera& camera);
    // The tilt of the billboards for the stored pitch (0 below 40 degrees, 1 looking straight down);
    // offset = 1 - cos(pitch), fade = the result but at least 0.1.
    float GetBillboardParams(float& offset, float& fade) const;

    // Made while render textures were available: only then does it show anything.
    bool IsBuilt() const { return m_Built; }
    RenderTexture* GetTexture() const { return m_UseMipMapped ? m_MipMapped : m_Plain; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    Camera* GetImposterCamera() const { return m_Camera; }
    int GetAtlasWidth() const { return m_Width; }
    int GetStillUpdates() const { return m_StillUpdates; }

    // The atlas width for images summing to `total` texels: the nearer power of two (the larger on a
    // tie), at most 2048.
    static int AtlasWidth(float total);

private:
    void RenderImages();
    void UseTexture(bool mipMapped);

    TreeDatabase& m_Trees;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Plain = nullptr;
    RenderTexture* m_MipMapped = nullptr;
    bool m_UseMipMapped = true;
    float m_Pitch;
    float m_Yaw;
    int m_StillUpdates = 0;
    bool m_Built = false;
    int m_Width = 1;
    Matrix4x4f m_CameraToWorld{Matrix4x4f::kIdentity};
};
