#include "Game/Scene/HomeSceneManager.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Scene/SceneEnvironment.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Scene/DayNightCycle.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/MainScreen/DialogueWindow.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Player/ActionGates.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/HubListening.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <iterator>

namespace Game
{
GAME_DEFINE_CLASS(HomeSceneManager)
{
    // The manager is a root of the asset unload's liveness scan: its environments hold the map's
    // scene data, prefab sets and materials while they are in use.
    GAME_SINGLETON_ROOT(HomeSceneManager)
    ZORVO_REGISTER_FIELD(System::Ref<SceneEnvironment>, mainEnvironment, Private)
    ZORVO_REGISTER_FIELD(System::Ref<SceneEnvironment>, sideEnvironment, Private)
    ZORVO_REGISTER_FIELD(System::Ref<ZorvoEngine::Material>, backdropMaterial, Private)
}
[[maybe_unused]] static const bool gSeamRegistered_HomeSceneManager =
    (::Game::ReplySink::AddSeamReset(&HomeSceneManager::Release), true);
[[maybe_unused]] static const bool gHomeSceneAccountReset =
    (AccountResets::RegisterInstanceReset<HomeSceneManager>("HomeSceneManager", &HomeSceneManager::ResetAccount), true);
GAME_DEFINE_CLASS(CameraController) {}

void HomeSceneManager::Init()
{
    // The start itself is not one of the calls the manager's callers make: it is not recorded.
    m_Starting = true;
    pendingModuleEntry = true;
    CreateCameraController();
    CreateSunLight();
    // The auxiliary child: nothing reads it, so it carries no component beyond its place.
    if (IsDead(auxiliaryChild.Get()))
    {
        auxiliaryChild = System::New<ZorvoEngine::GameObject>(System::String::New(kAuxiliaryName));
        auxiliaryChild->get_transform()->SetParent(GetHomeTransform(), false);
    }
    ClearSceneValues();
    SetSceneMode(kModeNone, true);
    m_Starting = false;
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void HomeSceneManager::ResetAccount()
{
    m_Starting = true;
    pendingModuleEntry = true;
    ClearSceneValues();
    m_Starting = false;
    currentLine = 0;
    lineCount = 0;
    hasLineFlags = false;
    lineFlags.clear();
    blocked = 0;
    mapFlag18 = false;
    placementValue = 0;
    switchStepsDone = 0;
    switchStepsTotal = 0;
}

void HomeSceneManager::OnRelease()
{
    // The rig and the sun go with the manager's object (a new manager makes its own).
    StopDayNight();
    for (const System::Ref<ZorvoEngine::GameObject>& object : {homeObject, cameraRig, sunLight, auxiliaryChild})
        if (!IsDead(object.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(object.Get()));
    auxiliaryChild = nullptr;
    homeObject = nullptr;
    cameraRig = nullptr;
    sunLight = nullptr;
    cameraController = nullptr;
    dayNight = nullptr;
    StopHubListening<StateCode>(m_Listening, &EventHub::RemoveStateCodeListener, this);
}

void HomeSceneManager::OnEvent(const StateCode& value)
{
    const int32_t code = static_cast<int32_t>(value);
    if (code == kEventUnitsLoaded)
    {
        const SceneUnitManager* units = SceneUnitManager::Instance();
        if (units->loading && units->pendingModels <= 0)
            MarkSceneReady();
    }
    else if (code == kEventActorsLoaded)
    {
        const SceneActorManager* actors = SceneActorManager::Instance();
        if (actors->listReceived && actors->pendingLoads <= 0)
            MarkSceneReady();
    }
    else if (code == kEventStopPlayer)
        SceneActorManager::Instance()->GetPlayerActor()->StopMove();
}

void HomeSceneManager::MarkSceneReady()
{
    if (sceneReady)
        return;
    sceneReady = true;
    RequestWaitCtrl::ShowWindow4(true);
    UIManager::Open(kWindowMapPanel);
    EventHub::Instance()->DispatchStateCode(kEventSceneReady);
}

void HomeSceneManager::SetMapRows(const MapRow& row, const MapSettingsRow& rule)
{
    mapRowId = row.id;
    mapKind = row.kind;
    mapOption0 = row.value9 && row.value9->get_Length() > 0 ? (*row.value9)[0] : 0;
    // The two sound ids stand right before the rule row's id.
    mapMusic = row.value10;
    battleMusic = row.value11;
    mapRuleId = rule.id;
    mapFlags = rule.flags;
    mapRuleEffect = rule.value8;
    mapRuleRowA = rule.value9;
    mapRuleRowB = rule.value10;
}

uint16_t HomeSceneManager::ChooseMapEffectRow(uint8_t kind, uint16_t groupId, uint8_t side) const
{
    switch (effectRule & 0xFF)
    {
    case 1:
        if (kind == kMapEffectKind && effectRowA != 0)
            return effectRowA;
        return effectRowB;
    case 2:
        if (groupId == PlayerData::Instance()->GetGroupId() && effectRowA != 0)
            return effectRowA;
        return effectRowB;
    case 3:
        if (side == 5)
            return effectRowB;
        if (side == 4)
            return effectRowA;
        return 0;
    default:
        return 0;
    }
}

uint16_t HomeSceneManager::ApplyMapEffect(EffectDisplayInfo& info, uint8_t kind, uint16_t groupId, uint8_t side) const
{
    if (info.DisplayId == 0)
        return 0;
    const uint16_t rowId = ChooseMapEffectRow(kind, groupId, side);
    if (rowId == 0)
        return 0;
    const EffectRow row = ConfigTables::GetEffectRow(rowId);
    if (row.id == 0)
        return 0;
    info.DisplayId = row.displayId;
    info.ModelId = row.value4;
    info.DurationSeconds = static_cast<float>(row.durationMs) * 0.001f;
    info.Scale = static_cast<float>(row.scalePercent) * 0.01f;
    return rowId;
}

bool HomeSceneManager::HasRuleFlag(int32_t flag) const { return GameUtil::HasMapFlag(mapFlags, flag); }

HomeSceneManager::CameraPreset HomeSceneManager::PresetForMode(uint8_t mode) const
{
    switch (mode)
    {
    case kModeScene:
        return {preset1Position, preset1Angles, 0.3f, false};
    case kModeWorld:
        if (mapRowId >= kSpecialMapFirst && mapOption0 == 1)
            return {preset2bPosition, preset2bAngles, 0.3f, false};
        return {preset2Position, preset2Angles, 0.3f, false};
    case kModeBattle:
        return {ConfigTables::IsWideScreen() ? preset3AltPosition : preset3Position, preset3Angles, 0.01f, true};
    default:
        return {{0, 0, 0}, {0, 0, 0}, 0.01f, false};
    }
}

void HomeSceneManager::ApplyCameraPreset(uint8_t mode)
{
    if (IsDead(cameraController.Get()))
        return;
    const CameraPreset preset = PresetForMode(mode);
    cameraController->SetCameraLocalPosition(preset.position);
    cameraController->SetCameraLocalEuler(preset.angles);
    cameraController->SetNearClip(preset.nearClip);
    if (preset.narrowFov)
        cameraController->SetFov35();
}

ZorvoEngine::Vector3 HomeSceneManager::EvalZoomCurve(ZorvoEngine::Vector3 p0, ZorvoEngine::Vector3 p3, float t)
{
    // The cubic Bezier p0, p0, p3, p3.
    const float u = 1.0f - t;
    const float a = u * u * u + 3.0f * u * u * t;
    const float b = 3.0f * u * t * t + t * t * t;
    return ZorvoEngine::Vector3{p0.x * a + p3.x * b, p0.y * a + p3.y * b, p0.z * a + p3.z * b};
}

ZorvoEngine::Vector3 HomeSceneManager::EvalZoomPosition(float t) const { return EvalZoomCurve(preset1Position, preset2Position, t); }

ZorvoEngine::Vector3 HomeSceneManager::EvalZoomRotation(float t) const { return EvalZoomCurve(preset1Angles, preset2Angles, t); }

System::Ref<ZorvoEngine::Transform> HomeSceneManager::GetHomeTransform()
{
    if (IsDead(homeObject.Get()))
    {
        homeObject = System::New<ZorvoEngine::GameObject>(System::String::New(kHomeObjectName));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(homeObject.Get()));
    }
    return homeObject->get_transform();
}

void HomeSceneManager::CreateCameraController()
{
    if (!IsDead(cameraController.Get()))
        return;
    cameraRig = System::New<ZorvoEngine::GameObject>(System::String::New(kCameraRigName));
    cameraRig->get_transform()->SetParent(GetHomeTransform(), false);
    cameraController = GameGeneric::GetOrAddComponent<TouchCameraCtrl>(cameraRig);
    cameraController->SetHardFollowDuringGuide(true);
    // The view keeps over the map's walkable ground, the ground its paths run on.
    cameraController->SetViewBoundsSource([](ZorvoEngine::Vector3& min, ZorvoEngine::Vector3& max) {
        const IPathSeeker* ground = ActorModel::PathSeeker();
        return ground != nullptr && ground->GroundBounds(min, max);
    });
    cameraController->EnsureCamera();
    ApplyCameraPreset(sceneMode);
}

void HomeSceneManager::EnsureMainEnvironment()
{
    if (!mainEnvironment)
    {
        mainEnvironment = System::New<SceneEnvironment>();
        mainEnvironment->Ctor();
    }
}

uint8_t HomeSceneManager::GetMainSceneKey() const { return mainEnvironment ? mainEnvironment->GetSceneKey() : 0; }
uint8_t HomeSceneManager::GetMainVariantKey() const { return mainEnvironment ? mainEnvironment->GetVariantKey() : 0; }

void HomeSceneManager::UnloadEnvironments()
{
    sceneId = 0;
    for (const System::Ref<SceneEnvironment>& environment : {mainEnvironment, sideEnvironment})
    {
        if (!environment)
            continue;
        environment->SetSceneKey(0);
        environment->SetVariantKey(0);
        environment->UnloadData();
        environment->UnloadPrefabSets();
    }
}

void HomeSceneManager::HideBackdrop()
{
    if (IsDead(backdrop.Get()))
        return;
    backdrop->SetActive(false);
    if (!IsDead(backdropMaterial.Get()))
        backdropMaterial->set_mainTexture(nullptr);
}

System::Ref<System::IEnumerator> HomeSceneManager::CreateBackdropRoutine()
{
    System::Ref<HomeSceneManager> self(this);
    if (!self->mainEnvironment)
        co_return;
    if (IsDead(self->backdrop.Get()))
    {
        System::Ref<AssetRequest> request = System::New<AssetRequest>();
        co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::GameObject>(kBackdropPath, request)).Coroutine();
        // A backdrop that cannot be loaded leaves the map without one.
        if (System::Ref<ZorvoEngine::Object> prefab = request->Asset(); !IsDead(prefab.Get()))
        {
            System::Ref<ZorvoEngine::GameObject> made =
                System::As<ZorvoEngine::GameObject>(ZorvoEngine::ObjectAPI::Instantiate(prefab));
            if (!IsDead(made.Get()))
            {
                ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(made.Get()), System::String::New(kBackdropName));
                made->get_transform()->SetParent(self->GetHomeTransform(), false);
                self->backdrop = made;
                if (System::Ref<ZorvoEngine::Renderer> renderer = made->GetComponentInSelfOrChildren<ZorvoEngine::Renderer>();
                    !IsDead(renderer.Get()))
                    self->backdropMaterial = System::As<ZorvoEngine::Material>(renderer->get_material());
            }
        }
        request->Release();
    }
    if (IsDead(self->backdrop.Get()))
        co_return;
    self->backdrop->SetActive(true);
    const System::Ref<SceneData>& data = self->mainEnvironment->GetSceneData();
    if (!IsDead(data.Get()) && data->groundTextures && data->groundTextures->get_Length() > 0 && !IsDead(self->backdropMaterial.Get()))
        self->backdropMaterial->set_mainTexture(System::Ref<ZorvoEngine::Object>((*data->groundTextures)[0].Get()));
}

System::Ref<System::IEnumerator> HomeSceneManager::CreateBattleBackdropRoutine(uint8_t sceneKey, uint8_t variantKey)
{
    System::Ref<HomeSceneManager> self(this);
    if (!self->sideEnvironment)
    {
        self->sideEnvironment = System::New<SceneEnvironment>();
        self->sideEnvironment->Ctor();
    }
    const MapRow row = SceneEnvironment::RowOf(sceneKey, variantKey);
    co_yield CoroutineMgr::Start(TextSetCtrl::Instance()->CreatePreloadRoutine()).Coroutine();
    SceneObjectSpawner* spawner = SceneObjectSpawner::Instance();
    if (self->mainEnvironment && self->mainEnvironment->IsScene(sceneKey, variantKey))
        co_yield CoroutineMgr::Start(spawner->CreateSceneSwitchRoutine(self->mainEnvironment, row, false)).Coroutine();
    else
        co_yield CoroutineMgr::Start(spawner->CreateSceneSwitchRoutine(self->sideEnvironment, row, true)).Coroutine();
    co_yield CoroutineMgr::Start(self->CreateBackdropRoutine()).Coroutine();
    if (Battle().takeSpecialObjects)
        Battle().takeSpecialObjects(spawner->GetSpecialObjects());
    self->BeginDayNight(ConfigTables::GetServerTime());
}

System::Ref<TouchCameraCtrl> HomeSceneManager::GetTouchCamera() const { return cameraController; }

System::Ref<ZorvoEngine::Camera> HomeSceneManager::GetCamera() const
{
    if (IsDead(cameraController.Get()) || IsDead(cameraController->GetCamera().Get()))
        return nullptr;
    return cameraController->GetCamera();
}

void HomeSceneManager::SetCameraFollowTarget(const System::Ref<ZorvoEngine::Transform>& target, bool snap)
{
    if (!m_Starting)
        RecordCall("HomeSceneManager", "SetCameraFollowTarget", !IsDead(target.Get()), snap);
    if (IsDead(cameraController.Get()))
        return;
    if (sceneMode == kModeBattle)
    {
        // The battle view: the rig stands at the battle scene's camera point.
        cameraController->SetFollowTarget(nullptr);
        if (Battle().cameraPoint)
            cameraController->get_transform()->set_position(Battle().cameraPoint());
        return;
    }
    System::Ref<ZorvoEngine::Transform> followed = target;
    if (IsDead(followed.Get()))
        if (SceneActor* player = SceneActorManager::Instance()->GetPlayerActor(); player->HasModel())
            followed = player->GetModelTransform();
    cameraController->SetFollowTarget(followed);
    cameraController->SnapAndResume();
    if (snap)
        cameraController->SnapToTarget();
}

void HomeSceneManager::SetSceneMode(uint8_t mode, bool follow)
{
    previousMode = sceneMode;
    sceneMode = mode;
    effectRule = mapRuleEffect;
    effectRowA = mapRuleRowA;
    effectRowB = mapRuleRowB;
    ApplyCameraPreset(mode);
    ApplyLightRotation(mode);
    // Nothing else switches the pinch zoom on here: the walkable maps have it.
    if (!IsDead(cameraController.Get()))
        cameraController->SetZoomEnabled(mode == 1 || mode == 2);
    if (follow)
        SetCameraFollowTarget(nullptr, false);
    PlaySceneMusic();
}

void HomeSceneManager::RestorePreviousMode()
{
    SetSceneMode(previousMode, true);
    BeginDayNight(ConfigTables::GetServerTime());
}

void HomeSceneManager::SetLightIntensityByAngle(float degrees)
{
    if (IsDead(sunLight.Get()))
        return;
    if (System::Ref<ZorvoEngine::Light> light = sunLight->GetComponent<ZorvoEngine::Light>(); !IsDead(light.Get()))
        light->set_intensity(DayNightCycle::IntensityForAngle(degrees));
}

void HomeSceneManager::CreateSunLight()
{
    if (IsDead(sunLight.Get()))
    {
        sunLight = System::New<ZorvoEngine::GameObject>(System::String::New(kSunName));
        sunLight->get_transform()->SetParent(GetHomeTransform(), false);
        // A player without lights (a test's engine) still gets the object and its cycle.
        if (System::Ref<ZorvoEngine::Light> light = sunLight->AddComponent<ZorvoEngine::Light>(); !IsDead(light.Get()))
        {
            light->set_type(1);
            light->set_color(ZorvoEngine::Color{251.0f / 255.0f, 243.0f / 255.0f, 200.0f / 255.0f, 1.0f});
            light->set_intensity(1.3f);
            light->set_bounceIntensity(0.8f);
            light->set_shadows(2);
            light->set_shadowStrength(0.6f);
        }
        dayNight = sunLight->AddComponent<DayNightCycle>();
        ApplyLightRotation(sceneMode);
    }
    SetShadows(SettingsStore::Instance()->IsOption5Set());
}

void HomeSceneManager::ApplyLightRotation(uint8_t mode)
{
    if (IsDead(sunLight.Get()))
        return;
    const ZorvoEngine::Quaternion rotation = mode >= 1 && mode <= 3
                                                 ? ZorvoEngine::Quaternion::FromEulerDegrees(IsDayNightEnabled() ? 90.0f : 70.0f, 30.0f, 0.0f)
                                                 : ZorvoEngine::Quaternion::get_identity();
    sunLight->get_transform()->set_localRotation(rotation);
}

void HomeSceneManager::BeginDayNight(const System::DateTime& serverTime)
{
    if (IsDayNightEnabled() && !IsDead(dayNight.Get()))
        dayNight->Begin(serverTime);
}

void HomeSceneManager::UpdateDayNight(const System::DateTime& serverTime)
{
    if (IsDayNightEnabled() && !IsDead(dayNight.Get()))
        dayNight->Advance(serverTime);
}

void HomeSceneManager::StopDayNight()
{
    if (!IsDead(dayNight.Get()))
        dayNight->Stop();
}

System::Ref<System::IEnumerator> HomeSceneManager::CreateMapLoadRoutine(uint8_t map, uint8_t variant)
{
    System::Ref<HomeSceneManager> self(this);
    co_yield nullptr;
    self->mapId = map;
    self->mapVariant = variant;
    ++self->mapLoads;
}

System::Ref<System::IEnumerator> HomeSceneManager::CreateSetupLoadRoutine(uint16_t setup, int32_t budget, int32_t spot,
                                                                          int32_t flag, int32_t steps)
{
    System::Ref<HomeSceneManager> self(this);
    RecordCall("HomeSceneManager", "LoadSetup", setup, budget, spot, flag, steps);
    co_yield nullptr;
    self->sceneId = setup;
}

void HomeSceneManager::SendMove(ZorvoEngine::Vector3 position)
{
    PlayerData* player = PlayerData::Instance();
    if (player->MoveFlag)
        return;
    player->MoveFlag = true;
    PacketIO::BeginRequest();
    PacketIO::WriteSingle(position.x);
    PacketIO::WriteSingle(position.z);
    NetManager::SendRequest(2, 6, false);
}

bool HomeSceneManager::IsTutorialScene(uint16_t id) const { return id == 999 && GameUtil::IsFlag1996Unset(); }

void HomeSceneManager::AdjustDisplayInfo(const System::Ref<EffectDisplayInfo>& info)
{
    if (!info)
        System::ThrowNullReferenceException();
    ApplyMapEffect(*info, info->Kind, info->GroupId, info->Side);
}

void HomeSceneManager::FocusCamera(const System::Ref<ZorvoEngine::GameObject>& target, bool apply)
{
    RecordCall("HomeSceneManager", "FocusCamera", IsDead(target.Get()) ? std::string() : target->get_name()->ToUtf8(), apply);
    SetCameraFollowTarget(IsDead(target.Get()) ? nullptr : target->get_transform(), apply);
}

System::Ref<CameraController> HomeSceneManager::GetCameraController()
{
    if (!m_Camera)
        m_Camera = System::New<CameraController>();
    return m_Camera;
}

void HomeSceneManager::SetMapName(const System::Ref<System::String>& name)
{
    RecordCall("HomeSceneManager", "SetMapName", name);
}
void HomeSceneManager::StartMapEntry(uint16_t mapId, uint8_t mode, uint32_t value, bool flag, float x, float z)
{
    RecordCall("HomeSceneManager", "StartMapEntry", mapId, mode, value, flag, x, z);
    if (MapEntryStart())
        MapEntryStart()(mapId, mode, value, flag, x, z);
}
void HomeSceneManager::ClearSceneValues()
{
    if (!m_Starting)
        RecordCall("HomeSceneManager", "ClearSceneValues");
    for (uint32_t& entry : slotEntries)
        entry = 0;
}
void HomeSceneManager::SetSceneValue(uint8_t key, uint16_t value)
{
    RecordCall("HomeSceneManager", "SetSceneValue", key, value);
    if (key < 1 || key > std::size(slotEntries))
        return;
    // The entry's second 16-bit value; the first stays.
    uint32_t& entry = slotEntries[key - 1];
    entry = (entry & 0xFFFFu) | (uint32_t(value) << 16);
}
void HomeSceneManager::PlaySceneMusic()
{
    if (!m_Starting)
        RecordCall("HomeSceneManager", "PlaySceneMusic");
    const int32_t id = sceneMode == kModeScene || sceneMode == kModeWorld ? mapMusic : sceneMode == kModeBattle ? battleMusic : kNoMapMusic;
    if (Music())
        Music()(id);
}

void HomeSceneManager::QueryLines()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 18, true);
}
void HomeSceneManager::SetFlagList(int32_t count, const std::vector<bool>& flags)
{
    RecordCall("HomeSceneManager", "SetFlagList", count, flags);
    lineCount = static_cast<uint8_t>(count);
    lineFlags = flags;
    hasLineFlags = true;
    UIManager::Open(116, {1});
}
bool HomeSceneManager::IsLineOpen(int32_t index) const
{
    if (!hasLineFlags)
        return true;
    return index >= 0 && index < static_cast<int32_t>(lineFlags.size()) && lineFlags[static_cast<size_t>(index)];
}
void HomeSceneManager::SwitchLine(int32_t line)
{
    RecordCall("HomeSceneManager", "SwitchLine", line);
    if (line < 1 || line > lineCount)
    {
        GameUtil::ShowMessage(GameText::GetText(kTextNoSuchLine), kMessageNotice);
        return;
    }
    if (line == currentLine)
    {
        GameUtil::ShowMessage(GameText::GetText(kTextSameLine), kMessageNotice);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(static_cast<uint8_t>(line));
    NetManager::SendRequest(2, 17, true);
}
void HomeSceneManager::SetShadows(bool on)
{
    shadowsOn = on;
    if (!IsDead(sunLight.Get()))
        if (System::Ref<ZorvoEngine::Light> light = sunLight->GetComponent<ZorvoEngine::Light>(); !IsDead(light.Get()))
            light->set_shadows(on ? 2 : 0);
    if (!m_Starting)
        RecordCall("HomeSceneManager", "SetShadows", on);
}
void HomeSceneManager::ExitWorld()
{
    RecordCall("HomeSceneManager", "ExitWorld");
    Win56Ctrl::Instance()->Reset();
    if (UIManager::GetWindow(kWindowChoice).Get() != nullptr)
        if (DialogueWindow* dialogue = DialogueWindow::Find())
            dialogue->Reset();
    UIManager::Close(kWindowScript);
    if (Battle().resetBattle)
        Battle().resetBattle();
    // The player's step table: the server sends it again for the world entered next.
    PlayerData::Instance()->ClearStepTable();
    PacketIO::BeginRequest();
    NetManager::SendRequest(1, 68, true);
}
} // namespace Game
