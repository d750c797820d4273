#pragma once
// One face of the shared two-state button: the parts found under the button by child name (a part
// the prefab set is kept) and get and set operations on them. A missing part is the null-reference
// error of the operation that uses it.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <string>

namespace Game
{
#define GAME_BUTTON_FACE_BINDER_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::Transform>, root, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, image1, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, image2, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, image3, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, image4, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, text1, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, text2, Public)                                         \
    F(System::Ref<ZorvoEngine::Transform>, extra, Public)                                        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, numbered, Public)         \
    F(System::Ref<ZorvoEngine::UI::Image>, image5, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, text3, Public)

struct ButtonFaceBinder
{
    ZORVO_VALUE_TYPE(ButtonFaceBinder)
    ZORVO_DECLARE_FIELDS(GAME_BUTTON_FACE_BINDER_FIELDS)

    // The parts' fixed child names; numbered image i is the prefix with i + 1 in two digits.
    static constexpr const char* kImage1 = "Icon";
    static constexpr const char* kImage2 = "Glow";
    static constexpr const char* kImage3 = "Badge";
    static constexpr const char* kImage4 = "Plate";
    static constexpr const char* kText1 = "Label";
    static constexpr const char* kText2 = "SubLabel";
    static constexpr const char* kExtra = "Extra";
    static constexpr const char* kNumberedPrefix = "Star";
    static constexpr const char* kImage5 = "Tag";
    static constexpr const char* kText3 = "TagText";

    // Fills every unset part in the order of the fields: root under the parent by the name, the
    // others under root (texts 1 and 2 under image 4, text 3 under image 5). The numbered array
    // must exist; only its unset elements are filled.
    void Bind(const System::Ref<ZorvoEngine::GameObject>& parent, const std::string& name);

    System::Ref<ZorvoEngine::GameObject> GetRootObject() const;
    System::Ref<ZorvoEngine::Sprite> GetImage1Sprite() const;
    void SetImage1Sprite(const System::Ref<ZorvoEngine::Sprite>& sprite);
    System::Ref<ZorvoEngine::Sprite> GetImage2Sprite() const;
    void SetImage2Sprite(const System::Ref<ZorvoEngine::Sprite>& sprite);
    bool IsImage2Active() const;
    // Image 1 follows the flag only while image 3 is unset; image 2 always.
    void ShowImages12(bool show);
    System::Ref<ZorvoEngine::Sprite> GetImage3Sprite() const;
    void SetImage3Sprite(const System::Ref<ZorvoEngine::Sprite>& sprite);
    bool IsImage3Active() const;
    void ShowImage3(bool show);
    bool IsImage4Active() const;
    void ShowImage4(bool show);
    System::Ref<System::String> GetText1() const;
    void SetText1(const System::Ref<System::String>& text);
    System::Ref<System::String> GetText2() const;
    void SetText2(const System::Ref<System::String>& text);
    System::Ref<System::String> GetText3() const;
    void SetText3(const System::Ref<System::String>& text);
    bool IsExtraShown() const;
    void ShowExtra(bool show);
    bool IsImage5Active() const;
    void ShowImage5(bool show);
};
} // namespace Game
