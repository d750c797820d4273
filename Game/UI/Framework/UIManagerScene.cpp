// The UI manager's scene objects: the event system with its input modules, the UI camera, the
// root canvas with its raycaster and scaler, the overlay canvas and the layer roots.
#include "Game/Data/ConfigTables.h"
#include "Game/Log/GameLog.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Raycasters.h"

namespace Game::Ui
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

namespace
{
constexpr int32_t kUiObjectLayer = 5;
constexpr int32_t kOverlayObjectLayer = 12;
constexpr const char* kLayerNames[kUILayerCount] = {"Bottom", "Base", "Default", "Panel", "Popup", "Floating",
                                                    "Notice", "Guide",  "Top",     "System", "Overlay"};

Ref<GameObject> NewObject(const char* name, const Ref<ZorvoEngine::Transform>& parent, int32_t layer)
{
    Ref<GameObject> go = System::New<GameObject>(System::String::New(name));
    go->get_transform()->SetParent(parent, true);
    go->set_layer(layer);
    return go;
}
} // namespace

void UIManager::CreateEventSystem()
{
    Ref<GameObject> self = CachedGameObject();
    m_EventSystem = self->AddComponent<ZorvoEngine::UI::EventSystem>();
    self->AddComponent<ZorvoEngine::UI::StandaloneInputModule>();
    self->AddComponent<ZorvoEngine::UI::TouchInputModule>();
    if (m_EventSystem)
        m_EventSystem->set_dragThresholdPixels(ZorvoEngine::Screen::get_width() / 100);
}

void UIManager::CreateCameraAndCanvases()
{
    const float width = static_cast<float>(ZorvoEngine::Screen::get_width());
    const float height = static_cast<float>(ZorvoEngine::Screen::get_height());
    const bool wide = height > 0 && ConfigTables::IsWideRatio(width, height);
    ConfigTables::SetWideScreen(wide);
    GAME_LOG1(System::String::New("UIManager: wide screen {0}"), wide);

    Ref<GameObject> cameraObject = NewObject("UICamera", CachedTransform(), kUiObjectLayer);
    m_UiCamera = cameraObject->AddComponent<ZorvoEngine::Camera>();
    m_UiCamera->set_orthographic(true);
    m_UiCamera->set_clearFlags(3);
    m_UiCamera->set_cullingMask(1 << kUiObjectLayer);
    m_UiCamera->set_orthographicSize(ConfigTables::IsWideScreen() ? 2.8f : 3.5f);
    m_UiCamera->set_farClipPlane(300);
    m_UiCamera->set_depth(10);

    Ref<GameObject> rootObject = NewObject("UIRoot", cameraObject->get_transform(), kUiObjectLayer);
    rootObject->AddComponent<ZorvoEngine::RectTransform>();
    m_RootCanvas = rootObject->AddComponent<ZorvoEngine::Canvas>();
    m_GraphicRaycaster = rootObject->AddComponent<ZorvoEngine::UI::GraphicRaycaster>();
    m_CanvasScaler = rootObject->AddComponent<ZorvoEngine::UI::CanvasScaler>();
    m_RootCanvas->set_renderMode(1);
    m_RootCanvas->set_worldCamera(m_UiCamera.Get());
    m_RootCanvas->set_pixelPerfect(false);
    m_RootCanvas->set_planeDistance(0);
    m_RootCanvas->set_sortingOrder(0);
    m_GraphicRaycaster->set_ignoreReversedGraphics(true);
    m_CanvasScaler->set_scaleMode(1);
    m_CanvasScaler->set_referenceResolution(Vector2{kReferenceWidth, kReferenceHeight});
    m_CanvasScaler->set_matchMode(0);
    m_CanvasScaler->set_widthHeightBlend(width / kReferenceWidth > height / kReferenceHeight ? 1.0f : 0.0f);
    m_CanvasScaler->set_referencePixelsPerUnit(100);

    Ref<GameObject> overlayObject = NewObject("UIOverlay", CachedTransform(), kOverlayObjectLayer);
    m_OverlayCanvas = overlayObject->AddComponent<ZorvoEngine::Canvas>();
    m_OverlayCanvas->set_renderMode(2);
    m_OverlayCanvas->set_overrideSorting(true);
    m_OverlayCanvas->set_sortingOrder(1);
    m_Overlay = overlayObject;
}

void UIManager::CreateLayerRoots()
{
    CreateCameraAndCanvases();
    m_SpriteLoader = CachedGameObject()->AddComponent<UISpriteLoader>();
    const int32_t n = kUILayerCount;
    m_LayerRoots.clear();
    Ref<ZorvoEngine::Transform> canvas = m_RootCanvas->get_transform();
    for (int32_t i = 0; i <= n - 2; ++i)
    {
        Ref<GameObject> root = System::New<GameObject>();
        root->get_transform()->SetParent(canvas, true);
        root->set_layer(kUiObjectLayer);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(root.Get()), System::String::New(kLayerNames[i]));
        m_LayerRoots.push_back(root);
        Ref<ZorvoEngine::RectTransform> rt = root->AddComponent<ZorvoEngine::RectTransform>();
        rt->set_localPosition(Vector3{0, 0, 2000.0f * static_cast<float>(n - 1 - i)});
        rt->set_localScale(Vector3{1, 1, 1});
        rt->set_anchorMin(Vector2{0, 0});
        rt->set_anchorMax(Vector2{1, 1});
        rt->set_anchoredPosition(Vector2{0, 0});
        rt->set_sizeDelta(Vector2{0, 0});
        rt->set_pivot(Vector2{0.5f, 0.5f});
    }
}

Vector2 UIManager::GetRootCanvasSize()
{
    Ref<ZorvoEngine::RectTransform> rt = System::As<ZorvoEngine::RectTransform>(m_RootCanvas->get_transform());
    return rt ? rt->get_sizeDelta() : Vector2{0, 0};
}

UIManager::~UIManager() = default;
Ref<ZorvoEngine::Camera> UIManager::GetUICamera() const { return m_UiCamera; }
Ref<ZorvoEngine::Canvas> UIManager::GetRootCanvas() const { return m_RootCanvas; }
Ref<ZorvoEngine::UI::CanvasScaler> UIManager::GetCanvasScaler() const { return m_CanvasScaler; }
Ref<ZorvoEngine::UI::EventSystem> UIManager::GetEventSystem() const { return m_EventSystem; }

Ref<ZorvoEngine::Sprite> UIManager::GetSprite(const Ref<System::String>& name)
{
    if (!m_SpriteLoader.Get())
        System::ThrowNullReferenceException();
    return UISpriteLoader::FindSprite(name);
}

Ref<ZorvoEngine::Sprite> UIManager::GetIconSprite(int32_t kind, int32_t number)
{
    const Ref<System::String> name = GameUtil::GetIconName(kind, number);
    if (System::String::IsNullOrEmpty(name))
    {
        GAME_LOG2(System::String::Format(u"UISpriteLoader: no icon of kind {0}", kind));
        return nullptr;
    }
    return GetSprite(name);
}

Ref<System::Array<Ref<System::String>>> UIManager::GetSpriteNamesWithPrefix(const Ref<System::String>& prefix)
{
    if (!m_SpriteLoader.Get())
        System::ThrowNullReferenceException();
    return UISpriteLoader::GetSpriteNamesWithPrefix(prefix);
}

Ref<System::Object> UIManager::GetSpriteLoader() const { return m_SpriteLoader; }

namespace
{
// The sprite table for the game code below the UI.
class ManagerSpriteSource final : public ISpriteSource
{
public:
    Ref<System::Object> GetSprite(const Ref<System::String>& name) override
    {
        return Ref<System::Object>(UISpriteLoader::FindSprite(name).Get());
    }
};
ManagerSpriteSource s_ManagerSprites;
} // namespace

ISpriteSource* UIManager::SpriteSource() { return &s_ManagerSprites; }

void UIManager::DisablePixelPerfect() { m_RootCanvas->set_pixelPerfect(false); }
} // namespace Game::Ui
