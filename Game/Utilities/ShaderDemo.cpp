#include "Game/Utilities/ShaderDemo.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUIContainers.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/QualitySettingsBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <vector>

namespace Game
{
GAME_DEFINE_CLASS(DemoCameraController)
{
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
}
GAME_DEFINE_CLASS(DemoDisplayMarker) {}
GAME_DEFINE_CLASS(DemoSceneMarker) {}
GAME_DEFINE_CLASS(ShaderDemoPanel)
{
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
}

namespace
{
// The engine-aware null test.
bool IsDead(const System::Object* object) { return object == nullptr || !object->IsAliveForEquality(); }
} // namespace

// ---- DemoLog ----

void DemoLog::Log(const Ref<System::Object>& message)
{
    if (s_Level > 0)
        ZorvoEngine::Debug::Log(message);
}

void DemoLog::Warning(const Ref<System::Object>& message)
{
    if (s_Level > 0)
        ZorvoEngine::Debug::LogWarning(message);
}

void DemoLog::Error(const Ref<System::Object>& message)
{
    if (s_Level > 0)
        ZorvoEngine::Debug::LogError(message);
}

// ---- ShaderVariantResolver ----

namespace
{
std::u16string Text(const Ref<String>& s)
{
    return s.Get() == nullptr ? std::u16string() : std::u16string(s->View());
}

std::u16string Lower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

std::u16string TrimEnd(std::u16string s)
{
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r' || s.back() == u'\n'))
        s.pop_back();
    return s;
}

std::vector<std::u16string> Keywords(Material* material)
{
    std::vector<std::u16string> out;
    Ref<System::Array<Ref<String>>> keywords = material->get_shaderKeywords();
    if (keywords.Get() != nullptr)
        for (int32_t i = 0; i < keywords->get_Length(); ++i)
            out.push_back(Text((*keywords)[i]));
    return out;
}
} // namespace

const std::array<ShaderVariantResolver::Group, 7>& ShaderVariantResolver::Groups()
{
    namespace N = ShaderDemoNames;
    static const std::array<Group, 7> groups = {{
        {N::kSecondBakedShader, {N::kKeywords[0], nullptr}},
        {u"Gloss", {N::kKeywords[1], N::kKeywords[6]}},
        {u"Fresnel", {N::kKeywords[2], nullptr}},
        {u"Glow", {N::kKeywords[3], nullptr}},
        {u"Dark", {N::kKeywords[4], nullptr}},
        {u"Shadow", {N::kKeywords[5], nullptr}},
        {u"Alt", {N::kKeywords[7], nullptr}},
    }};
    return groups;
}

std::u16string ShaderVariantResolver::VariantName(Material* material)
{
    Ref<ZorvoEngine::Shader> shader = material->get_shader();
    const bool second = !IsDead(shader.Get()) && Lower(Text(shader->get_name())).find(kSecondBaseMarker) != std::u16string::npos;
    const std::u16string base = second ? kSecondBase : kFirstBase;
    std::u16string name = base;
    const std::vector<std::u16string> keywords = Keywords(material);
    for (const Group& group : Groups())
        for (const std::u16string& keyword : keywords)
            for (const char16_t* entry : group.keywords)
                if (entry != nullptr && keyword == entry)
                {
                    name += kSeparator;
                    name += group.suffix;
                }
    name = TrimEnd(std::move(name));
    return (name == base ? std::u16string(kFirstPrefix) : std::u16string(kSecondPrefix)) + name;
}

Ref<ZorvoEngine::Shader> ShaderVariantResolver::Resolve(Material* material)
{
    Ref<ZorvoEngine::Shader> shader = ZorvoEngine::Shader::Find(String::New(VariantName(material)));
    return IsDead(shader.Get()) ? nullptr : shader;
}

// ---- DemoCameraController ----

void DemoCameraController::Begin(ZorvoEngine::Transform& camera, Vector3 mouse)
{
    startPosition = camera.get_position();
    startAngles = camera.get_eulerAngles();
    lastMouse = mouse;
}

void DemoCameraController::Start()
{
    Ref<ZorvoEngine::Camera> main = ZorvoEngine::Camera::get_main();
    if (IsDead(main.Get()))
        return;
    Begin(*main->get_transform(), ZorvoEngine::Input::get_mousePosition());
}

void DemoCameraController::ResetView(ZorvoEngine::Transform& camera)
{
    camera.set_position(startPosition);
    camera.set_eulerAngles(startAngles);
}

void DemoCameraController::Update()
{
    Ref<ZorvoEngine::Camera> main = ZorvoEngine::Camera::get_main();
    if (IsDead(main.Get()))
        return;
    using ZorvoEngine::Input;
    DemoCameraInput in;
    in.mouse = Input::get_mousePosition();
    in.leftHeld = Input::GetMouseButton(0);
    in.leftDown = Input::GetMouseButtonDown(0);
    in.rightOrMiddleHeld = Input::GetMouseButton(1) || Input::GetMouseButton(2);
    in.leftArrow = Input::GetKey(ZorvoEngine::KeyCode::LeftArrow);
    in.rightArrow = Input::GetKey(ZorvoEngine::KeyCode::RightArrow);
    in.upArrow = Input::GetKey(ZorvoEngine::KeyCode::UpArrow);
    in.downArrow = Input::GetKey(ZorvoEngine::KeyCode::DownArrow);
    in.resetKey = Input::GetKeyDown(ZorvoEngine::KeyCode::R);
    in.scroll = Input::GetAxis(String::New("Mouse ScrollWheel"));
    Step(in, ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(), *main->get_transform());
}

void DemoCameraController::Step(const DemoCameraInput& in, float dt, ZorvoEngine::Transform& camera)
{
    const Vector3 delta{in.mouse.x - lastMouse.x, in.mouse.y - lastMouse.y, in.mouse.z - lastMouse.z};
    if (dragging)
    {
        if (!in.leftHeld)
            dragging = false;
    }
    else if (in.leftDown && !InPanel(in.mouse))
        dragging = true;

    if (dragging)
        spinVelocity.y += std::clamp(spinFactor * delta.x, -spinLimit, spinLimit);
    else if (in.rightOrMiddleHeld)
        liftVelocity.y += std::clamp(-liftFactor * delta.y, -liftLimit, liftLimit);

    if (in.leftArrow)
        spinVelocity.y += 15.0f;
    else if (in.rightArrow)
        spinVelocity.y -= 15.0f;
    if (in.upArrow)
        dollySpeed += 1.0f;
    else if (in.downArrow)
        dollySpeed -= 1.0f;
    if (in.resetKey)
        ResetView(camera);

    const float a = camera.get_localEulerAngles().x;
    if ((a >= 60.0f && a < 180.0f && spinVelocity.y > 0.0f) || (a > 180.0f && a <= 300.0f && spinVelocity.y < 0.0f))
        spinVelocity.y = 0.0f;

    if (!IsDead(target.Get()))
        target->Rotate(Vector3{spinVelocity.x * dt, spinVelocity.y * dt, spinVelocity.z * dt}, ZorvoEngine::Space::World);
    Vector3 position = camera.get_position();
    position = Vector3{position.x + liftVelocity.x * dt, position.y + liftVelocity.y * dt, position.z + liftVelocity.z * dt};

    dollySpeed = std::clamp(dollySpeed + in.scroll * dollyFactor, -dollyLimit, dollyLimit);
    position.z += dollySpeed * dt;

    if (position.y > kMaxHeight)
        position.y = kMaxHeight;
    else if (position.y < kMinHeight)
        position.y = kMinHeight;
    if (position.z < kMinZ)
        position.z = kMinZ;
    else if (position.z > kMaxZ)
        position.z = kMaxZ;
    camera.set_position(position);

    const float t = std::clamp(damping * dt, 0.0f, 1.0f);
    spinVelocity = Vector3::Lerp(spinVelocity, Vector3{}, t);
    liftVelocity = Vector3::Lerp(liftVelocity, Vector3{}, t);
    dollySpeed += (0.0f - dollySpeed) * t;
    lastMouse = in.mouse;
}

// ---- ShaderDemoPanel ----

namespace
{
Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }
} // namespace

bool ShaderDemoPanel::IsSecondKind(Material* material)
{
    return Text(material->get_name()).find(ShaderDemoNames::kSecondKindMarker) != std::u16string::npos;
}

void ShaderDemoPanel::SetKeyword(Material* material, bool on, const char16_t* keyword)
{
    if (on)
        material->EnableKeyword(S(keyword));
    else
        material->DisableKeyword(S(keyword));
}

void ShaderDemoPanel::Start()
{
    cameraController = get_gameObject()->GetComponent<DemoCameraController>();
    if (textures.Get() != nullptr && textures->get_Length() > 0)
        currentTexture = (*textures)[0];
    ApplyMaterials();
}

void ShaderDemoPanel::ApplyMaterials()
{
    if (materials.Get() == nullptr)
        return;
    namespace N = ShaderDemoNames;
    for (int32_t i = 0; i < materials->get_Length(); ++i)
    {
        Material* m = (*materials)[i].Get();
        if (IsDead(m))
            continue;
        const bool second = IsSecondKind(m);
        SetKeyword(m, keyword1, N::kKeywords[0]);
        if (!second)
            SetKeyword(m, keyword2, N::kKeywords[1]);
        SetKeyword(m, keyword3, N::kKeywords[2]);
        SetKeyword(m, keyword4, N::kKeywords[3]);
        SetKeyword(m, keyword5, N::kKeywords[4]);
        SetKeyword(m, keyword6, N::kKeywords[5]);
        SetKeyword(m, keyword7, N::kKeywords[6]);
        m->SetFloat(S(N::kRimPower), slider3);
        m->SetTexture(S(N::kDetailTexture), currentTexture);
        m->SetFloat(S(N::kGloss), slider1);
        m->SetFloat(S(N::kStrength), slider2);
        if (second)
            SetKeyword(m, keyword8, N::kKeywords[7]);
    }
    for (int32_t i = 0; i < materials->get_Length(); ++i)
    {
        Material* m = (*materials)[i].Get();
        if (IsDead(m))
            continue;
        Ref<ZorvoEngine::Shader> shader = ShaderVariantResolver::Resolve(m);
        if (shader.Get() != nullptr)
        {
            m->set_shader(shader);
            continue;
        }
        std::u16string list;
        for (const std::u16string& keyword : Keywords(m))
            list += keyword + u",";
        while (!list.empty() && list.back() == u',')
            list.pop_back();
        DemoLog::Error(String::New(u"No variant shader for material " + Text(m->get_name()) + u": " + list));
    }
}

void ShaderDemoPanel::UseBakedShaders()
{
    if (materials.Get() == nullptr)
        return;
    Ref<ZorvoEngine::Shader> first = ZorvoEngine::Shader::Find(S(ShaderDemoNames::kBakedShader));
    Ref<ZorvoEngine::Shader> second = ZorvoEngine::Shader::Find(S(ShaderDemoNames::kSecondBakedShader));
    for (int32_t i = 0; i < materials->get_Length(); ++i)
    {
        Material* m = (*materials)[i].Get();
        if (IsDead(m))
            continue;
        Ref<ZorvoEngine::Shader>& shader = IsSecondKind(m) ? second : first;
        if (!IsDead(shader.Get()))
            m->set_shader(shader);
    }
}

void ShaderDemoPanel::ApplyHighlightColour()
{
    if (materials.Get() == nullptr)
        return;
    for (int32_t i = 0; i < materials->get_Length(); ++i)
    {
        Material* m = (*materials)[i].Get();
        if (!IsDead(m))
            m->SetColor(S(ShaderDemoNames::kHighlightColour),
                        IsSecondKind(m) ? ZorvoEngine::Color{0.2f, 0.6f, 1.0f, 0.5f} : ZorvoEngine::Color{1, 1, 1, 0.25f});
    }
}

void ShaderDemoPanel::ApplyBlackColour()
{
    if (materials.Get() == nullptr)
        return;
    for (int32_t i = 0; i < materials->get_Length(); ++i)
    {
        Material* m = (*materials)[i].Get();
        if (!IsDead(m))
            m->SetColor(S(ShaderDemoNames::kHighlightColour), ZorvoEngine::Color{0, 0, 0, 1});
    }
}

void ShaderDemoPanel::ApplyHighlightAndMaterials()
{
    ApplyHighlightColour();
    ApplyMaterials();
}

int32_t ShaderDemoPanel::TextureIndex() const
{
    const int32_t n = textures->get_Length();
    int32_t i = 0;
    while (i < n && (*textures)[i].Get() != currentTexture.Get())
        ++i;
    return i == n ? -1 : i;
}

void ShaderDemoPanel::PreviousTexture()
{
    if (textures.Get() == nullptr || textures->get_Length() == 0)
        return;
    const int32_t n = textures->get_Length();
    const int32_t i = std::clamp(TextureIndex(), 0, n - 1);
    currentTexture = (*textures)[i == 0 ? n - 1 : i - 1];
}

void ShaderDemoPanel::NextTexture()
{
    if (textures.Get() == nullptr || textures->get_Length() == 0)
        return;
    const int32_t n = textures->get_Length();
    const int32_t i = std::clamp(TextureIndex(), 0, n - 1);
    currentTexture = (*textures)[i == n - 1 ? 0 : i + 1];
}

void ShaderDemoPanel::ShowDisplay(bool a)
{
    modeA = a;
    if (!IsDead(displayA.Get()))
        displayA->SetActive(a);
    if (!IsDead(displayB.Get()))
        displayB->SetActive(!a);
    Ref<ZorvoEngine::GameObject>& shown = a ? displayA : displayB;
    if (!IsDead(cameraController.Get()) && !IsDead(shown.Get()))
        cameraController->target = shown->get_transform();
}

void ShaderDemoPanel::SetHighlight(bool on)
{
    if (on == keyword4)
        return;
    keyword4 = on;
    if (on)
    {
        keyword5 = false;
        ApplyHighlightColour();
    }
}

void ShaderDemoPanel::SetDark(bool on)
{
    if (on == keyword5)
        return;
    keyword5 = on;
    if (on)
    {
        keyword4 = false;
        ApplyBlackColour();
    }
}

namespace
{
using Options = System::Array<Ref<ZorvoEngine::GUILayoutConstraint>>;
Ref<Options> Width(float w) { return Options::From({ZorvoEngine::GUILayout::Width(w)}); }

// The styles of the panel's skin (the engine's default skin without one).
Ref<ZorvoEngine::GUIStyle> Style(ZorvoEngine::GUISkin* skin, int which)
{
    Ref<ZorvoEngine::GUISkin> s = !IsDead(skin) ? Ref<ZorvoEngine::GUISkin>(skin) : ZorvoEngine::GUI::get_skin();
    if (s.Get() == nullptr)
        return nullptr;
    return which == 0 ? s->get_button() : which == 1 ? s->get_box() : s->get_label();
}

// A caption drawn twice over one rectangle, with the label style and then the box style.
void DecoratedCaption(ZorvoEngine::GUISkin* skin, const char16_t* text)
{
    using ZorvoEngine::GUILayout;
    GUILayout::Label(S(text), Style(skin, 2).Get());
    const ZorvoEngine::Rect r = ZorvoEngine::GUILayoutUtility::LastRect();
    ZorvoEngine::GUI::Label(r, S(text), Style(skin, 1).Get());
}
} // namespace

void ShaderDemoPanel::OnGUI()
{
    using ZorvoEngine::GUI;
    using ZorvoEngine::GUILayout;
    using ZorvoEngine::Rect;
    const float w = static_cast<float>(ZorvoEngine::Screen::get_width());
    const float h = static_cast<float>(ZorvoEngine::Screen::get_height());
    if (!IsDead(skin.Get()))
        GUI::set_skin(skin.Get());
    ZorvoEngine::GUISkin* sk = skin.Get();

    // Display choice: the current choice's button takes the box style.
    GUILayout::BeginArea(Rect::Make(w - 310, 20, 290, 30));
    GUILayout::BeginHorizontal();
    GUILayout::Label(S(u"Display"));
    if (GUILayout::Button(S(u"Figure B"), Style(sk, modeA ? 0 : 1).Get()))
        ShowDisplay(false);
    if (GUILayout::Button(S(u"Figure A"), Style(sk, modeA ? 1 : 0).Get()))
        ShowDisplay(true);
    GUILayout::EndHorizontal();
    GUILayout::EndArea();

    if (modeA)
    {
        GUILayout::BeginArea(Rect::Make(w - 310, 55, 290, h - 130));
        GUILayout::Label(S(u"Skin"));
        if (GUILayout::Toggle(!keyword8, S(u"Plain")) && keyword8)
            keyword8 = false;
        if (GUILayout::Toggle(keyword8, S(u"Alternate")) && !keyword8)
            keyword8 = true;
        DecoratedCaption(sk, u"Second kind");
        GUILayout::EndArea();
    }

    GUILayout::BeginArea(Rect::Make(w - 210, h - 60, 190, 50));
    GUILayout::Label(S(u"Quality"));
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(S(u"<"), Width(26).Get()))
        ZorvoEngine::QualitySettings::DecreaseLevel(true);
    Ref<System::Array<Ref<String>>> names = ZorvoEngine::QualitySettings::get_names();
    const int32_t level = ZorvoEngine::QualitySettings::GetQualityLevel();
    GUILayout::Label(names.Get() != nullptr && level >= 0 && level < names->get_Length() ? (*names)[level] : S(u""),
                     Style(sk, 2).Get());
    if (GUILayout::Button(S(u">"), Width(26).Get()))
        ZorvoEngine::QualitySettings::IncreaseLevel(true);
    GUILayout::EndHorizontal();
    GUILayout::EndArea();

    GUILayout::BeginArea(Rect::Make(20, 110, w - 40, h - 40));
    GUI::set_changed(false);
    bakedMode = GUILayout::Toggle(bakedMode, S(modeA ? u"Baked shaders: figure" : u"Baked shaders: scene"));
    GUILayout::Space(10);
    GUI::set_enabled(!bakedMode);
    GUILayout::Label(S(u"Keywords"));
    keyword1 = GUILayout::Toggle(keyword1, S(ShaderDemoNames::kSecondBakedShader));
    {
        const bool enabled = GUI::get_enabled();
        GUI::set_enabled(!modeA);
        const bool shown = GUILayout::Toggle(!modeA && keyword2, S(u"Gloss"));
        if (!modeA)
            keyword2 = shown;
        GUI::set_enabled(enabled);
    }
    keyword3 = GUILayout::Toggle(keyword3, S(u"Fresnel"));
    SetHighlight(GUILayout::Toggle(keyword4, S(u"Highlight")));
    SetDark(GUILayout::Toggle(keyword5, S(u"Dark")));
    {
        const bool enabled = GUI::get_enabled();
        GUI::set_enabled(enabled && (keyword4 || keyword5));
        GUILayout::BeginHorizontal();
        GUILayout::Label(S(u"Gloss"), Width(70).Get());
        slider1 = GUILayout::HorizontalSlider(slider1, 0.0f, 1.0f, Width(130).Get());
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal();
        GUILayout::Label(S(u"Strength"), Width(70).Get());
        slider2 = GUILayout::HorizontalSlider(slider2, 0.0f, 1.0f, Width(130).Get());
        GUILayout::EndHorizontal();
        GUI::set_enabled(enabled);
    }
    keyword6 = GUILayout::Toggle(keyword6, S(u"Shadow"));
    GUILayout::Space(6);
    GUILayout::Label(S(u"Detail"));
    keyword7 = GUILayout::Toggle(keyword7, S(u"Detail texture"));
    {
        const bool enabled = GUI::get_enabled();
        GUI::set_enabled(enabled && keyword7);
        GUILayout::BeginHorizontal();
        Rect r = ZorvoEngine::GUILayoutUtility::ReserveRect(200, 20, Width(200).Get());
        r.set_y(r.get_y() + 4);
        if (!IsDead(currentTexture.Get()))
            GUI::DrawTexture(r, currentTexture.Get());
        if (GUILayout::Button(S(u"<"), Width(26).Get()))
            PreviousTexture();
        if (GUILayout::Button(S(u">"), Width(26).Get()))
            NextTexture();
        GUILayout::EndHorizontal();
        GUI::set_enabled(enabled && !keyword7);
        GUILayout::BeginHorizontal();
        GUILayout::Label(S(u"Rim power"), Width(85).Get());
        slider3 = GUILayout::HorizontalSlider(slider3, 0.01f, 1.0f, Width(115).Get());
        GUILayout::EndHorizontal();
        GUI::set_enabled(enabled);
    }
    if (GUI::get_changed())
    {
        if (bakedMode)
            UseBakedShaders();
        else
            ApplyMaterials();
    }
    GUI::set_enabled(true);
    GUILayout::Space(10);
    GUI::set_changed(false);
    GUILayout::Label(S(u"Turn"));
    angleY = GUILayout::HorizontalSlider(angleY, 0.0f, 360.0f, Width(200).Get());
    angleX = GUILayout::HorizontalSlider(angleX, 0.0f, 360.0f, Width(200).Get());
    GUILayout::Space(4);
    DecoratedCaption(sk, u"Drag to spin");
    DecoratedCaption(sk, u"Arrows: spin and move");
    DecoratedCaption(sk, u"R: reset view");
    if (GUI::get_changed() && !IsDead(rotatedObject.Get()))
        rotatedObject->set_eulerAngles(Vector3{angleX, angleY, rotatedObject->get_eulerAngles().z});
    GUILayout::EndArea();
}
} // namespace Game
