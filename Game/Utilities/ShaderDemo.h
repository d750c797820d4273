#pragma once
// The material showcase scene's behaviours: a log with one switch, the resolver that finds the
// variant shader of a material's enabled keywords, the demo camera (mouse and keys spin a target
// and move the camera within limits) and the panel that switches displays, quality, keywords,
// material values, textures and the baked shaders.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <string>
#include <string_view>

namespace Game
{
// Messages go to the engine's debug log only while the level is above 0.
class DemoLog
{
public:
    static int32_t GetLevel() { return s_Level; }
    static void SetLevel(int32_t level) { s_Level = level; }
    static void Log(const System::Ref<System::Object>& message);
    static void Warning(const System::Ref<System::Object>& message);
    static void Error(const System::Ref<System::Object>& message);

private:
    static inline int32_t s_Level = 1;
};

// The showcase's fixed names: keywords, material properties and shaders.
namespace ShaderDemoNames
{
inline constexpr std::array<const char16_t*, 8> kKeywords = {u"RIM_ON",      u"GLOSS_ON", u"FRESNEL_ON", u"HIGHLIGHT_ON",
                                                             u"DARK_ON",     u"SHADOW_ON", u"GLOSS_MAP", u"ALT_ON"};
inline constexpr const char16_t* kRimPower = u"_RimPower";      // slider 3
inline constexpr const char16_t* kDetailTexture = u"_DetailTex"; // the picked texture
inline constexpr const char16_t* kGloss = u"_Gloss";            // slider 1
inline constexpr const char16_t* kStrength = u"_Strength";      // slider 2
inline constexpr const char16_t* kHighlightColour = u"_HighlightColor";
// A material of the second kind has this in its name.
inline constexpr std::u16string_view kSecondKindMarker = u"Skin";
// The shaders of the baked mode: the first for first-kind materials, the second (the first keyword
// group's suffix) for second-kind ones.
inline constexpr const char16_t* kBakedShader = u"Demo/Baked";
inline constexpr const char16_t* kSecondBakedShader = u"Rim";
} // namespace ShaderDemoNames

class ShaderVariantResolver
{
public:
    struct Group
    {
        const char16_t* suffix;
        std::array<const char16_t*, 2> keywords; // null past the group's size
    };
    // Seven groups: the first keyword's group, the group of the second and seventh keywords, then one
    // group each for keywords 3-6 and 8.
    static const std::array<Group, 7>& Groups();
    static constexpr std::u16string_view kSeparator = u" ";
    static constexpr const char16_t* kFirstBase = u"Base";
    static constexpr const char16_t* kSecondBase = u"Skin";
    // A shader whose lower-case name contains this uses the second base name.
    static constexpr std::u16string_view kSecondBaseMarker = u"skin";
    static constexpr const char16_t* kFirstPrefix = u"Demo/";
    static constexpr const char16_t* kSecondPrefix = u"Demo/Variants/";

    // The name of the material's variant shader (prefix, base, then each group's suffix once per
    // matching keyword).
    static std::u16string VariantName(ZorvoEngine::Material* material);
    // The shader of that name, or null.
    static System::Ref<ZorvoEngine::Shader> Resolve(ZorvoEngine::Material* material);
};

// What the camera reads of the input in one frame.
struct DemoCameraInput
{
    ZorvoEngine::Vector3 mouse{};
    bool leftHeld = false, leftDown = false, rightOrMiddleHeld = false;
    bool leftArrow = false, rightArrow = false, upArrow = false, downArrow = false, resetKey = false;
    float scroll = 0.0f;
};

class DemoCameraController final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(DemoCameraController, ZorvoEngine::MonoBehaviour)

public:
    static constexpr float kMaxHeight = 1.65f, kMinHeight = 0.3f, kMinZ = -1.8f, kMaxZ = -0.6f;
    // The panel's screen rectangle, where a press starts no drag.
    static bool InPanel(ZorvoEngine::Vector3 mouse) { return ZorvoEngine::Rect::Make(0, 65, 230, 260).Contains(mouse); }

    float spinFactor = 3.0f, spinLimit = 50.0f;
    float liftFactor = 0.1f, liftLimit = 2.0f;
    float dollyFactor = 40.0f, dollyLimit = 30.0f;
    float damping = 8.0f;
    System::Ref<ZorvoEngine::Transform> target;
    ZorvoEngine::Vector3 lastMouse{};
    ZorvoEngine::Vector3 spinVelocity{}, liftVelocity{};
    float dollySpeed = 0.0f;
    ZorvoEngine::Vector3 startPosition{}, startAngles{};
    bool dragging = false;

    void Start();
    void Update();
    // One frame on the given camera.
    void Step(const DemoCameraInput& input, float dt, ZorvoEngine::Transform& camera);
    void ResetView(ZorvoEngine::Transform& camera);
    // Takes the start pose of the camera and the current mouse position.
    void Begin(ZorvoEngine::Transform& camera, ZorvoEngine::Vector3 mouse);
};

// Empty marker components of the showcase scene.
class DemoDisplayMarker final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(DemoDisplayMarker, ZorvoEngine::MonoBehaviour)
};
class DemoSceneMarker final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(DemoSceneMarker, ZorvoEngine::MonoBehaviour)
};

class ShaderDemoPanel final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ShaderDemoPanel, ZorvoEngine::MonoBehaviour)

public:
    System::Ref<System::Array<System::Ref<ZorvoEngine::Material>>> materials;
    System::Ref<System::Array<System::Ref<ZorvoEngine::Object>>> textures;
    System::Ref<ZorvoEngine::GUISkin> skin;
    System::Ref<ZorvoEngine::Transform> rotatedObject;
    System::Ref<ZorvoEngine::GameObject> displayA, displayB;
    bool bakedMode = false;
    bool keyword1 = true, keyword2 = true, keyword3 = false, keyword4 = true, keyword5 = false, keyword6 = true;
    float slider1 = 0.5f, slider2 = 1.0f;
    bool keyword7 = false;
    System::Ref<ZorvoEngine::Object> currentTexture;
    float slider3 = 0.15f;
    float angleY = 80.0f, angleX = 25.0f;
    bool modeA = false;
    bool keyword8 = true;
    System::Ref<DemoCameraController> cameraController;

    static bool IsSecondKind(ZorvoEngine::Material* material);

    void Start();
    void OnGUI();
    void ApplyMaterials();
    void UseBakedShaders();
    void ApplyHighlightColour();
    void ApplyBlackColour();
    void ApplyHighlightAndMaterials();
    void PreviousTexture();
    void NextTexture();
    static void SetKeyword(ZorvoEngine::Material* material, bool on, const char16_t* keyword);
    // The display buttons: false shows display B, true display A; the camera spins the shown one.
    void ShowDisplay(bool a);
    // The highlight and dark toggles exclude each other; switching one on sets its colour.
    void SetHighlight(bool on);
    void SetDark(bool on);

private:
    int32_t TextureIndex() const;
};
} // namespace Game
