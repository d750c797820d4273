#include "Game/Chat/ChatServicesInstall.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"

namespace Game
{
namespace
{
class GameChatServices final : public ChatServices
{
public:
    uint8_t SceneMode() override { return HomeSceneManager::Instance()->GetSceneMode(); }
    uint16_t SceneId() override { return HomeSceneManager::Instance()->GetSceneId(); }
    uint8_t SceneLine() override { return HomeSceneManager::Instance()->GetSceneVariant(); }
    int32_t PlayerActorId() override
    {
        const SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
        return actor != nullptr ? actor->GetId() : 0;
    }
    System::Ref<System::Object> ActorById(int32_t id) override
    {
        return System::Ref<System::Object>(SceneActorManager::Instance()->GetActor(static_cast<uint32_t>(id)));
    }
    uint32_t PickedPlayerId(const System::Ref<System::Object>& object) override
    {
        if (const System::Ref<SceneActor> actor = System::As<SceneActor>(object))
            return static_cast<uint32_t>(actor->GetId());
        // A character picked in the scene is its model's object: the model's display names the player.
        const System::Ref<ZorvoEngine::GameObject> picked = System::As<ZorvoEngine::GameObject>(object);
        if (IsDead(picked.Get()))
            return 0;
        const System::Ref<ActorModel> model = picked->GetComponent<ActorModel>();
        return IsDead(model.Get()) ? 0 : static_cast<uint32_t>(model->GetInfoId());
    }

    void PauseMusic(float seconds) override { MusicPlayer::Instance()->PauseFor(seconds); }
    void StopMusic() override { SoundMgr::Instance()->StopMusic(); }

    std::vector<uint8_t> RoleSlots() override { return RoleListFilter::Instance()->BuildIndexArray(0, 0, 0); }
    bool HasRoleBadge() override { return RoleListFilter::Instance()->CheckFormationHints(); }
    bool HasPlacementBadge() override { return RoleListFilter::Instance()->CanFillFormationSlot(); }
    void RefreshEntryBadge(std::function<void(bool)> setBadge) override { Win33Ctrl::Instance()->RefreshHints(std::move(setBadge)); }
    bool LoginState() override { return LoginCtrl::HasInstance() && LoginCtrl::Instance()->GetLoginState(); }

    bool IsGuideOff() override { return Win56Ctrl::Instance()->IsGuideOff(); }
    void QueryCounter(uint8_t id, std::function<void(const std::map<uint8_t, uint32_t>&)> callback) override
    {
        // An entry's two bytes as one little-endian 16-bit value (count low, limit high).
        Mod4Sub106Ctrl::Instance()->QueryOne106(id, [callback = std::move(callback)](bool ok, const PairEntries& entries) {
            if (!ok)
                return;
            std::map<uint8_t, uint32_t> values;
            for (const auto& [entryId, entry] : entries)
                values[entryId] = static_cast<uint32_t>(entry.count) | static_cast<uint32_t>(entry.limit) << 8;
            callback(values);
        });
    }
    void CheckCondition(int32_t kind, int32_t value) override { ConditionWatchCtrl::Instance()->Check(kind, value); }
    void RefreshCounters() override { Mod4Sub110Ctrl::Instance()->QueryFlags(); }

    // The stage feature's refresh after a notice list that named it.
    void OnRankNotice() override { Mod3Sub50Ctrl::Instance()->RefreshWindow(true); }
    bool HasDrawBadge() override { return Win73Ctrl::Instance()->HasBadge(); }
    bool GetNoticeFlag() override { return Win12Ctrl::Instance()->GetNoticeFlag(); }
    bool UpdatePlacementBadge(bool fromRoles) override
    {
        Win13Ctrl* placement = Win13Ctrl::Instance();
        placement->SetNotice(fromRoles);
        return placement->notice;
    }
    bool IsGroupKnown(uint32_t playerId) override { return Mod10Ctrl::Instance()->GetMember(playerId).playerId != 0; }
    bool HasListEntry() override { return ThreeListCtrl::Instance()->HasAnyBadge(); }
    bool HasWin36Badge() override { return Win36Ctrl::HasClaimableChest(); }

    void EnqueueFloatText(const System::Ref<System::String>& text, ZorvoEngine::Color colour, ZorvoEngine::Vector3 position) override
    {
        FloatTextCtrl::Instance()->Enqueue(text, colour, position);
    }
    void OpenFloatTexts() override { FloatTextCtrl::Instance()->OpenWindow(); }

    bool MainWindowLoaded() override { return MainWindow::Find() != nullptr; }
    void SetMainBadge(MainBadge badge, bool on) override
    {
        if (MainWindow* main = MainWindow::Find())
            main->SetBadge(badge, on);
    }
    bool SetMainLabel(int32_t index, const System::Ref<System::String>& text) override
    {
        MainWindow* main = MainWindow::Find();
        return main != nullptr && main->SetLabel(index, text);
    }
    System::Ref<System::String> GetMainLabel(int32_t index) override
    {
        const MainWindow* main = MainWindow::Find();
        return main != nullptr ? main->GetLabel(index) : System::Ref<System::String>();
    }
};
} // namespace

void InstallChatServices()
{
    static GameChatServices services;
    SetChatServices(&services);
    RegisterChatResets();
}
} // namespace Game
