#include "Game/UI/Framework/UIDrawOrder.h"

#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Game::Ui::DrawOrder
{
using System::Ref;

float WindowDepth(int32_t rank, int32_t shown)
{
    const float step = shown > 1 ? std::min(kWindowDepthStep, kLayerDepthRoom / static_cast<float>(shown - 1)) : kWindowDepthStep;
    return -step * static_cast<float>(std::max(rank, 0));
}

bool KeepLayerOrder(const Ref<ZorvoEngine::Transform>& layerRoot)
{
    if (!layerRoot)
        return false;
    const int32_t count = layerRoot->get_childCount();
    std::vector<Ref<ZorvoEngine::Transform>> others;
    std::vector<Ref<ZorvoEngine::Transform>> shown;
    bool misplaced = false;
    bool seenWindow = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::Transform> child = layerRoot->GetChild(i);
        if (!child)
            continue;
        if (child->GetComponent<UIWindow>())
        {
            seenWindow = true;
            if (child->get_gameObject()->get_activeSelf())
                shown.push_back(child);
        }
        else
        {
            misplaced = misplaced || seenWindow;
            others.push_back(child);
        }
    }
    bool moved = false;
    if (misplaced)
    {
        for (size_t k = 0; k < others.size(); ++k)
            others[k]->SetSiblingIndex(static_cast<int32_t>(k));
        moved = true;
    }
    const int32_t shownCount = static_cast<int32_t>(shown.size());
    for (int32_t rank = 0; rank < shownCount; ++rank)
    {
        ZorvoEngine::Vector3 at = shown[static_cast<size_t>(rank)]->get_localPosition();
        const float z = WindowDepth(rank, shownCount);
        if (std::fabs(at.z - z) > 0.01f)
        {
            at.z = z;
            shown[static_cast<size_t>(rank)]->set_localPosition(at);
            moved = true;
        }
    }
    return moved;
}

bool KeepCameraLast(const Ref<ZorvoEngine::Camera>& uiCamera)
{
    if (!uiCamera)
        return false;
    const int32_t count = ZorvoEngine::Camera::get_allCamerasCount();
    if (count <= 1)
        return false;
    Ref<System::Array<Ref<ZorvoEngine::Camera>>> cameras = System::Array<Ref<ZorvoEngine::Camera>>::New(count);
    const int32_t got = ZorvoEngine::Camera::GetAllCameras(cameras);
    const float own = uiCamera->get_depth();
    float highest = own;
    bool below = false;
    for (int32_t i = 0; i < got && i < count; ++i)
    {
        const Ref<ZorvoEngine::Camera>& camera = (*cameras)[i];
        if (!camera || camera.Get() == uiCamera.Get() || camera->get_targetTexture())
            continue;
        if (camera->get_depth() >= own)
        {
            below = true;
            highest = std::max(highest, camera->get_depth());
        }
    }
    if (!below)
        return false;
    uiCamera->set_depth(std::floor(highest) + 1.0f);
    return true;
}
} // namespace Game::Ui::DrawOrder
