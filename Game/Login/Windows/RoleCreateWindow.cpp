#include "Game/Login/Windows/RoleCreateWindow.h"

#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Char.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(RoleCreateWindow)
{
    ZORVO_FIELDS(GAME_ROLE_CREATE_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnGenderChanged);
    ZORVO_METHOD(OnRandomName);
    ZORVO_METHOD(OnChoiceChanged);
    ZORVO_METHOD(OnPreviewTap);
    ZORVO_METHOD(OnCreate);
}

namespace
{
bool IsOn(const Ref<ZorvoEngine::UI::Toggle>& toggle) { return !IsDead(toggle.Get()) && toggle->get_checked(); }

void SetOn(const Ref<ZorvoEngine::UI::Toggle>& toggle, bool on)
{
    if (!IsDead(toggle.Get()))
        toggle->set_checked(on);
}

Ref<IntroStage> Stage()
{
    Ref<IntroStage> stage = IntroStage::Instance();
    return IsDead(stage.Get()) ? nullptr : stage;
}

System::DateTime After(float seconds) { return ConfigTables::GetServerTime().AddSeconds(seconds); }

bool IsBlank(const Ref<String>& text)
{
    if (!text.Get())
        return true;
    for (char16_t c : text->View())
        if (!System::Char::IsWhiteSpace(c))
            return false;
    return true;
}
} // namespace

void RoleCreateWindow::Ctor()
{
    previewEaseA = 1;
    previewEaseB = 1;
    previewPositionA = ZorvoEngine::Vector3{-0.44f, 0, -0.25f};
    previewPositionB = ZorvoEngine::Vector3{-0.44f, -5, -0.25f};
    previewDuration = 0.5f;
    previewMidpoint = 0.75f;
}

Ref<String> RoleCreateWindow::PrefabName() { return String::New(u"Wn102RoleCreate"); }

void RoleCreateWindow::OnBindElements()
{
    System::WeakRef<RoleCreateWindow> weak = Ref<RoleCreateWindow>(this);
    auto listen = [&weak](const Ref<ZorvoEngine::UI::Toggle>& toggle, void (RoleCreateWindow::*handler)()) {
        if (IsDead(toggle.Get()))
            return;
        toggle->get_valueChanged()->AddListener(System::Action<bool>::New([weak, handler](bool) {
            if (Ref<RoleCreateWindow> self = weak.Lock(); !IsDead(self.Get()))
                (self.Get()->*handler)();
        }));
    };
    listen(genderToggle0, &RoleCreateWindow::OnGenderChanged);
    listen(genderToggle1, &RoleCreateWindow::OnGenderChanged);
    for (const Ref<ZorvoEngine::UI::Toggle>& t : {choiceToggle0, choiceToggle1, choiceToggle2})
        listen(t, &RoleCreateWindow::OnChoiceChanged);
    // The create button calls OnCreate; a prefab whose button stores no click list of its own (the
    // window binds the button, so the button cannot name the window) gets the call here.
    if (!IsDead(createButton.Get()) && createButton->get_clickEvent()->GetPersistentCount() == 0)
        createButton->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
            if (Ref<RoleCreateWindow> self = weak.Lock(); !IsDead(self.Get()))
                self->OnCreate();
        }));
}

uint8_t RoleCreateWindow::GetGender() const { return IsOn(genderToggle0) ? 0 : 1; }

uint8_t RoleCreateWindow::GetChoice() const
{
    if (IsOn(choiceToggle0))
        return 0;
    if (IsOn(choiceToggle2))
        return 2;
    if (IsOn(choiceToggle1))
        return 1;
    return kNoChoice;
}

bool RoleCreateWindow::ChoiceKind(uint8_t choice, int32_t& kind, int32_t& textId)
{
    switch (choice)
    {
    case 0: kind = 9; textId = 20539; return true;
    case 1: kind = 10; textId = 20538; return true;
    case 2: kind = 11; textId = 20540; return true;
    default: return false;
    }
}

void RoleCreateWindow::OnGenderChanged()
{
    Ref<IntroStage> stage = Stage();
    if (!stage.Get())
        return;
    if (stage->busy)
        stage->queuedSide = GetGender();
    else
        stage->SelectSide(GetGender());
}

void RoleCreateWindow::OnRandomName()
{
    if (!IsDead(nameInput.Get()))
        nameInput->set_text(GameUtil::MakeRandomName(GetGender() != 0));
}

void RoleCreateWindow::OnChoiceChanged()
{
    int32_t kind = 0;
    int32_t textId = 0;
    if (!ChoiceKind(GetChoice(), kind, textId))
        return;
    if (Ref<IntroStage> stage = Stage())
        stage->SetSelectedLayerKind(kind);
    if (!IsDead(choiceText.Get()))
        choiceText->set_text(GameText::GetText(textId));
}

void RoleCreateWindow::OnPreviewTap()
{
    Ref<IntroStage> stage = Stage();
    if (!stage.Get())
        return;
    if (!stage->inputLocked)
    {
        stage->inputLocked = true;
        stage->lockUntil = After(kTapLockSeconds);
        if (Ref<SoundMgr> sound = SoundMgr::Instance(); !IsDead(sound.Get()))
            sound->PlayIntroVoice(true);
    }
    static constexpr int32_t kKinds[3] = {9, 10, 11};
    stage->SetSelectedLayerKind(kKinds[ZorvoEngine::Random::Range(0, 3)]);
}

void RoleCreateWindow::ResetToggles()
{
    if (Ref<IntroStage> stage = Stage())
        stage->queuedSide = IntroStage::kNoSide;
    SetOn(genderToggle0, true);
    SetOn(choiceToggle0, true);
    SetOn(genderToggle1, false);
    SetOn(choiceToggle2, false);
    SetOn(choiceToggle1, false);
}

void RoleCreateWindow::SetupPreview()
{
    if (Ref<LoginBackdrop> backdrop = LoginBackdrop::Instance(); !IsDead(backdrop.Get()))
        backdrop->Stop();
    Ref<IntroStage> stage = Stage();
    if (!stage.Get())
        return;
    stage->SetSwitchParams(previewEaseA, previewEaseB, previewPositionA, previewPositionB, previewDuration, previewMidpoint);
    stage->Load();
}

void RoleCreateWindow::OnCreate()
{
    const uint8_t gender = GetGender();
    const uint8_t choice = GetChoice();
    if (choice == kNoChoice)
    {
        GameUtil::ShowMessage(String::New(kNoChoiceMessage), kMessageNotice);
        return;
    }
    const Ref<String> name = IsDead(nameInput.Get()) ? String::Empty() : nameInput->get_text();
    // A refused name stays in its field, to be mended rather than typed again; the check says why.
    if (IsBlank(name))
    {
        GameUtil::ShowMessage(String::New(kNoNameMessage), kMessageNotice);
        return;
    }
    if (!GameText::ValidateName(name))
        return;
    LoginCtrl::SendCreateRole(name->ToUtf8(), gender, choice);
}

void RoleCreateWindow::ShowCredentials(bool show)
{
    if (!IsDead(credentialsPanel.Get()))
        credentialsPanel->SetActive(show);
    if (!show)
        return;
    LoginCtrl* login = LoginCtrl::Instance();
    if (!IsDead(credentialsText.Get()))
    {
        const Ref<String> sep = String::New(kSeparator);
        const Ref<String> br = String::New(kLineBreak);
        Ref<String> text = String::Concat(GameText::GetText(20296), sep, String::New(login->Account()));
        text = String::Concat(text, br, GameText::GetText(20298));
        text = String::Concat(text, sep, String::New(login->Password()));
        text = String::Concat(text, br, GameText::GetText(21396));
        credentialsText->set_text(text);
    }
    if (!login->Account().empty())
        login->TakeScreenshot();
}

void RoleCreateWindow::OnShow(bool show)
{
    if (!show)
        return;
    if (!IsDead(nameInput.Get()))
        nameInput->set_text(String::Empty());
    // The panel (and its picture in the album) keeps an account the server issued, which the player
    // has nowhere else (it is shown once, to be kept, as the panel's words ask); an account the player
    // typed is not shown or saved with its password in the clear.
    ShowCredentials(LoginCtrl::Instance()->IsQuickStartAccount());
    ResetToggles();
    OnChoiceChanged();
    SetupPreview();
    if (Ref<SoundMgr> sound = SoundMgr::Instance(); !IsDead(sound.Get()))
        sound->PlaySound(kShowSound);
    if (Ref<IntroStage> stage = Stage())
    {
        stage->inputLocked = true;
        stage->lockUntil = After(kShowLockSeconds);
    }
}

void RoleCreateWindow::Update()
{
    Ref<IntroStage> stage = Stage();
    if (!stage.Get())
        return;
    if (stage->inputLocked && !(ConfigTables::GetServerTime() < stage->lockUntil))
        stage->inputLocked = false;
    // While the preview settles the button shows that it cannot be pressed yet, by the shared look:
    // switched off as a behaviour it would keep its usual look and take the tap in silence.
    if (!IsDead(createButton.Get()) && createButton->get_interactable() == stage->inputLocked)
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(createButton.Get()), !stage->inputLocked);
}
} // namespace Game
