#include "Game/Shared/ButtonFaceBinder.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Shared/LayoutContract.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_SERIALIZABLE_STRUCT(ButtonFaceBinder, "ButtonFaceBinder", GAME_BUTTON_FACE_BINDER_FIELDS)

namespace
{
template<class T>
T& Need(const Ref<T>& part)
{
    if (IsDead(part.Get()))
        System::ThrowNullReferenceException();
    return *part.Get();
}

template<class C>
Ref<GameObject> ObjectOf(const Ref<C>& part)
{
    return Need(part).get_gameObject();
}

// The UI behaviour's is-active test: enabled, and the object active in the hierarchy.
bool ActiveImage(const Ref<Image>& image) { return Need(image).IsActive(); }
} // namespace

void ButtonFaceBinder::Bind(const Ref<GameObject>& parent, const std::string& name)
{
    Layout::Bind(root, parent, name);
    const Ref<GameObject> r = IsDead(root.Get()) ? nullptr : root->get_gameObject();
    Layout::Bind(image1, r, kImage1);
    Layout::Bind(image2, r, kImage2);
    Layout::Bind(image3, r, kImage3);
    Layout::Bind(image4, r, kImage4);
    const Ref<GameObject> plate = IsDead(image4.Get()) ? nullptr : image4->get_gameObject();
    Layout::Bind(text1, plate, kText1);
    Layout::Bind(text2, plate, kText2);
    Layout::Bind(extra, r, kExtra);
    if (!numbered.Get())
        System::ThrowNullReferenceException();
    for (int32_t i = 0; i < numbered->GetLength(); ++i)
        Layout::Bind((*numbered)[i], r, Layout::Numbered(kNumberedPrefix, i + 1, 2));
    Layout::Bind(image5, r, kImage5);
    const Ref<GameObject> tag = IsDead(image5.Get()) ? nullptr : image5->get_gameObject();
    Layout::Bind(text3, tag, kText3);
}

Ref<GameObject> ButtonFaceBinder::GetRootObject() const { return ObjectOf(root); }
Ref<Sprite> ButtonFaceBinder::GetImage1Sprite() const { return Need(image1).get_sprite(); }
void ButtonFaceBinder::SetImage1Sprite(const Ref<Sprite>& sprite) { Need(image1).set_sprite(sprite); }
Ref<Sprite> ButtonFaceBinder::GetImage2Sprite() const { return Need(image2).get_sprite(); }
void ButtonFaceBinder::SetImage2Sprite(const Ref<Sprite>& sprite) { Need(image2).set_sprite(sprite); }
bool ButtonFaceBinder::IsImage2Active() const { return ActiveImage(image2); }

void ButtonFaceBinder::ShowImages12(bool show)
{
    if (IsDead(image3.Get()))
        ObjectOf(image1)->SetActive(show);
    ObjectOf(image2)->SetActive(show);
}

Ref<Sprite> ButtonFaceBinder::GetImage3Sprite() const { return Need(image3).get_sprite(); }
void ButtonFaceBinder::SetImage3Sprite(const Ref<Sprite>& sprite) { Need(image3).set_sprite(sprite); }
bool ButtonFaceBinder::IsImage3Active() const { return ActiveImage(image3); }
void ButtonFaceBinder::ShowImage3(bool show) { ObjectOf(image3)->SetActive(show); }
bool ButtonFaceBinder::IsImage4Active() const { return ActiveImage(image4); }
void ButtonFaceBinder::ShowImage4(bool show) { ObjectOf(image4)->SetActive(show); }
Ref<System::String> ButtonFaceBinder::GetText1() const { return Need(text1).get_text(); }
void ButtonFaceBinder::SetText1(const Ref<System::String>& text) { Need(text1).set_text(text); }
Ref<System::String> ButtonFaceBinder::GetText2() const { return Need(text2).get_text(); }
void ButtonFaceBinder::SetText2(const Ref<System::String>& text) { Need(text2).set_text(text); }
Ref<System::String> ButtonFaceBinder::GetText3() const { return Need(text3).get_text(); }
void ButtonFaceBinder::SetText3(const Ref<System::String>& text) { Need(text3).set_text(text); }
bool ButtonFaceBinder::IsExtraShown() const { return ObjectOf(extra)->get_activeSelf(); }
void ButtonFaceBinder::ShowExtra(bool show) { ObjectOf(extra)->SetActive(show); }
bool ButtonFaceBinder::IsImage5Active() const { return ActiveImage(image5); }
void ButtonFaceBinder::ShowImage5(bool show) { ObjectOf(image5)->SetActive(show); }
} // namespace Game
