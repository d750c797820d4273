#include "Game/Module4/Views/Win14Window.h"

#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using namespace ViewWidgets;
using ZorvoEngine::UI::InputField;

GAME_DEFINE_CLASS(Mod4Sub132View)
{
    ZORVO_FIELDS(GAME_MOD4_SUB132_VIEW_FIELDS)
    ZORVO_METHOD(EditProfile);
    ZORVO_METHOD(StartRename);
    ZORVO_METHOD(EditActorLabel);
    ZORVO_METHOD(FillRandomName);
    ZORVO_METHOD(Confirm);
    ZORVO_METHOD(Cancel);
    ZORVO_METHOD(Back);
    ZORVO_METHOD(OpenRoleDetail);
    ZORVO_METHOD(OpenWindow131);
    ZORVO_METHOD(ShowUnavailable);
    ZORVO_METHOD(ShowInfoAgain);
}

void Mod4Sub132View::ForgetAccount()
{
    mode = 0;
    for (const Ref<InputField>& input : {input1, input2})
        if (!IsDead(input.Get()))
            input->set_text(String::Empty());
    SetActive(editPanel, false);
    SetActive(infoPanel, true);
}

namespace
{
Ref<String> TextOf(int32_t id) { return GameText::GetText(id); }

Ref<String> InputText(const Ref<InputField>& input)
{
    if (IsDead(input.Get()))
        return String::Empty();
    const Ref<String> text = input->get_text();
    return text ? text : String::Empty();
}

void SetInput(const Ref<InputField>& input, int32_t limit, const Ref<String>& text)
{
    if (IsDead(input.Get()))
        return;
    input->set_characterLimit(limit);
    input->set_text(text ? text : String::Empty());
}

void ShowInput(const Ref<InputField>& input, bool shown)
{
    if (!IsDead(input.Get()))
        input->get_gameObject()->SetActive(shown);
}

void SetY(const Ref<ZorvoEngine::Transform>& transform, float y)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(transform);
    if (IsDead(rect.Get()))
        return;
    Vector2 at = rect->get_anchoredPosition();
    at.y = y;
    rect->set_anchoredPosition(at);
}

Ref<ZorvoEngine::Transform> TransformOf(const Ref<ZorvoEngine::GameObject>& go) { return IsDead(go.Get()) ? nullptr : go->get_transform(); }

// A profile text the server takes: 1 to 20 UTF-16 units.
bool FitsProfile(const Ref<String>& text)
{
    return text && text->get_Length() > 0 && text->get_Length() <= Mod4Sub132View::kProfileTextLimit;
}
} // namespace

Ref<String> Mod4Sub132View::GetWindowName() { return String::New(u"Wn014Profile"); }

void Mod4Sub132View::OnShow(bool shown)
{
    if (shown)
        ShowInfoAgain();
}

void Mod4Sub132View::OnShowWithParams(const WindowArgs& args)
{
    // Opened without parameters (as the main window opens it): the info view.
    if (!args.Get() || args->GetLength() == 0)
    {
        ShowInfoAgain();
        return;
    }
    if (args->GetLength() != 1)
    {
        UIManager::Close(kWindowId);
        return;
    }
    const int32_t what = (*args)[0];
    if (what == 0 || what == 1)
    {
        UIManager::SetWindowLayer(kWindowId, 2);
        ShowInfo();
        if (const Module4Services& services = GetModule4Services(); services.PlayRoleVoice)
            services.PlayRoleVoice(PlayerData::Instance()->GetRole(0).roleId, 0);
    }
    else if (what == 2)
    {
        UIManager::SetWindowLayer(kWindowId, 4);
        SetActive(infoPanel, true);
        SetActive(editPanel, false);
        SetMode(2);
    }
}

int32_t Mod4Sub132View::ExperiencePercent(uint32_t experience, uint32_t needed)
{
    if (needed == 0)
        return 0;
    return static_cast<int32_t>(static_cast<float>(experience) / static_cast<float>(needed) * 100.0f);
}

void Mod4Sub132View::ShowInfo()
{
    SetActive(infoPanel, true);
    SetActive(editPanel, false);
    if (!IsDead(picture.Get()))
        TextureLoader::LoadToImage(String::New(kPictureName), picture, true, nullptr);
    PlayerData* player = PlayerData::Instance();
    const RoleRecord role = player->GetRole(0);
    const LevelRow level = ConfigTables::GetLevelRow(role.level);
    SetText(nameText, player->GetPlayerName());
    SetText(levelText, GameText::GetTextWith(kLevelText, static_cast<int32_t>(role.level), ExperiencePercent(role.exp, level.threshold1)));
    SetText(playerIdText, String::New(std::to_string(player->GetPlayerId())));
    SetText(categoryText, GameUtil::GetCategoryName(player->GetCategory()));
    SetText(stepText, role.step != 0 ? TextOf(static_cast<int32_t>(ConfigTables::GetStepRow(role.step).nameTextId)) : TextOf(kNoStepText));
    CoroutineMgr::Start(LoadModel(0, modelHolder, 0));
}

Ref<System::IEnumerator> Mod4Sub132View::LoadModel(int32_t roleIndex, Ref<ZorvoEngine::Transform> parent, int32_t poolKind)
{
    const RoleRecord role = PlayerData::Instance()->GetRole(roleIndex);
    if (role.roleId == 0 || IsDead(parent.Get()))
        co_return;
    const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
    // The appearance counts from 1; one the row does not list shows the row's plain model.
    const int32_t n = RoleFields::SkinIndex(role);
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    const uint16_t modelId = n >= 1 && n <= listed ? (*row.appearanceIds)[n - 1] : 0;
    const Ref<EffectDisplayInfo> info =
        modelId != 0 ? EffectDisplayInfo::FromIdList(0, row, n - 1) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(row), 1);
    const Ref<ZorvoEngine::Coroutine> spawn =
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(poolKind, parent, info, nullptr, true)).Coroutine();
    if (spawn)
        co_yield spawn;
}

void Mod4Sub132View::SetOffsets(float inputY, float rowsY)
{
    if (!IsDead(input1.Get()))
        SetY(input1->get_transform(), inputY);
    SetY(TransformOf(rowA), rowsY);
    SetY(TransformOf(rowB), rowsY);
}

void Mod4Sub132View::SetMode(int32_t m)
{
    mode = m;
    SetActive(editPanel, true);
    PlayerData* player = PlayerData::Instance();
    const bool prompted = m == 0 || m == 1;
    if (!IsDead(promptText.Get()))
    {
        promptText->get_gameObject()->SetActive(prompted);
        if (prompted)
        {
            promptText->set_fontSize(26);
            Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(promptText->get_transform());
            if (!IsDead(rect.Get()))
            {
                rect->set_anchoredPosition(Vector2{0, m == 0 ? -55.0f : -20.0f});
                rect->set_sizeDelta(Vector2{360, 100});
            }
        }
    }
    if (m == 0)
    {
        SetText(titleText, TextOf(20821));
        SetText(promptText, TextOf(21326));
        SetText(noteText, TextOf(20822));
        SetText(currentNameText, String::Empty());
        SetText(spareText, String::Empty());
        SetInput(input1, kProfileTextLimit, player->GetVictoryPhrase());
        ShowInput(input2, true);
        SetInput(input2, kProfileTextLimit, player->GetDefeatPhrase());
        SetActive(renameExtras, false);
        SetOffsets(70, -110);
    }
    else if (m == 1)
    {
        SetText(titleText, TextOf(21329));
        SetText(promptText, GameText::GetTextWith(21327, static_cast<int64_t>(Mod3Sub30Ctrl::Instance()->GetCountA(kRenameAction)),
                                                  static_cast<int64_t>(player->GetCurrency1())));
        SetText(noteText, TextOf(21330));
        SetText(currentNameText, player->GetPlayerName());
        SetInput(input1, kNameLimit, String::Empty());
        ShowInput(input2, false);
        SetActive(renameExtras, true);
        SetOffsets(70, -110);
    }
    else if (m == 2)
    {
        SetText(titleText, TextOf(210631));
        SetText(noteText, TextOf(210220));
        // The player's character keeps no label the client could read back: the input starts empty.
        SetInput(input1, kNameLimit, String::Empty());
        ShowInput(input2, false);
        SetActive(renameExtras, false);
        SetActive(infoPanel, false);
        SetOffsets(40, -60);
    }
}

void Mod4Sub132View::Confirm()
{
    if (mode == 0)
    {
        const Ref<String> text1 = InputText(input1);
        const Ref<String> text2 = InputText(input2);
        if (!FitsProfile(text1) || !FitsProfile(text2))
        {
            GameUtil::ShowMessage(TextOf(kBadProfileText), 7);
            return;
        }
        Ref<System::Array<Ref<String>>> texts = System::Array<Ref<String>>::New(2);
        (*texts)[0] = text1;
        (*texts)[1] = text2;
        if (GameText::IsReservedWord(texts))
            return;
        PacketIO::WriteString(text1);
        PacketIO::WriteString(text2);
        NetManager::SendRequest(4, 132, true);
    }
    else if (mode == 1)
    {
        const Ref<String> name = InputText(input1);
        if (!GameText::ValidateName(name))
            return;
        PacketIO::BeginRequest();
        PacketIO::WriteString(name);
        Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(PacketIO::Current().Length);
        PacketIO::TakePayloadInto(payload);
        System::WeakRef<Mod4Sub132View> weak = Ref<Mod4Sub132View>(this);
        Mod3Sub30Ctrl::Instance()->Use(
            kRenameAction, payload,
            [weak](bool ok) {
                if (Ref<Mod4Sub132View> self = weak.Lock(); ok && !IsDead(self.Get()))
                    self->ShowInfo();
            },
            0);
    }
    else if (mode == 2)
    {
        PacketIO::WriteString(InputText(input1));
        NetManager::SendRequest(10, 34, true);
    }
}

void Mod4Sub132View::StartRename()
{
    System::WeakRef<Mod4Sub132View> weak = Ref<Mod4Sub132View>(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kRenameAction,
        [weak](bool ok, const Ref<System::Array<uint8_t>>&) {
            if (Ref<Mod4Sub132View> self = weak.Lock(); ok && !IsDead(self.Get()))
                self->SetMode(1);
        },
        false, 0);
}

void Mod4Sub132View::FillRandomName()
{
    if (!IsDead(input1.Get()))
        input1->set_text(GameUtil::MakeRandomName(PlayerData::Instance()->GetGender() != 0));
}

void Mod4Sub132View::Cancel()
{
    if (mode == 2)
        UIManager::Back();
    else
        SetActive(editPanel, false);
}

void Mod4Sub132View::Back() { UIManager::Back(); }

void Mod4Sub132View::OpenRoleDetail()
{
    RoleListFilter* roles = RoleListFilter::Instance();
    roles->SetSelectedRole(0);
    roles->Build(0, 0, 0, 0);
    UIManager::Navigate(15);
}

void Mod4Sub132View::OpenWindow131() { UIManager::Navigate(131); }

void Mod4Sub132View::ShowUnavailable() { GameUtil::ShowMessage(TextOf(kUnavailableText), 7); }

void Mod4Sub132View::ShowInfoAgain()
{
    WindowArgs args = System::Array<int32_t>::New(1);
    (*args)[0] = 1;
    OnShowWithParams(args);
}
} // namespace Game
