#include "Game/Module4/Views/Win117View.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win117Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win117View)
{
    ZORVO_FIELDS(GAME_WIN117_VIEW_FIELDS)
    ZORVO_METHOD(OnCloseClicked);
}

Ref<String> Win117View::GetWindowName() { return String::New(u"Wn117Notice"); }

void Win117View::OnInit()
{
    if (IsDead(dontShowToggle.Get()))
        return;
    System::WeakRef<Win117View> weak = Ref<Win117View>(this);
    dontShowToggle->get_valueChanged()->AddListener(System::Action<bool>::New([weak](bool on) {
        if (Ref<Win117View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnToggleChanged(on);
    }));
}

void Win117View::OnShowWithParams(const WindowArgs& args)
{
    if (args.Get() && args->GetLength() == 1)
        Show((*args)[0]);
    else
        Win117Ctrl::Instance()->Next();
}

void Win117View::Show(int32_t place)
{
    Win117Ctrl* ctrl = Win117Ctrl::Instance();
    if (!IsDead(picture.Get()))
        picture->get_gameObject()->SetActive(true);
    if (!IsDead(dontShowToggle.Get()))
        dontShowToggle->set_checked(ctrl->GetDontShowAgain());
    const Ref<ZorvoEngine::Texture> texture = System::As<ZorvoEngine::Texture>(ctrl->GetPicture(place));
    if (!IsDead(picture.Get()))
        picture->set_texture(texture);
    if (!texture.Get())
        ctrl->Next();
}

void Win117View::OnToggleChanged(bool on) { Win117Ctrl::Instance()->SetDontShowAgain(on); }

void Win117View::OnCloseClicked()
{
    if (!IsDead(picture.Get()))
        picture->get_gameObject()->SetActive(false);
    Win117Ctrl::Instance()->Next();
}
} // namespace Game
