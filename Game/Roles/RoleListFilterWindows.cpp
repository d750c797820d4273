// The role windows' entry points: the role detail and role card windows opened with the parameters
// and callback the opener leaves here, the action information window, the material picks and the
// cached windows.

#include "Game/Foundation/SoundMgr.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <map>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kRoleDetailWindow = 15;
constexpr int32_t kGrowthWindow = 22;
constexpr int32_t kRoleCardWindow = 17;
constexpr int32_t kActionInfoWindow = 39;

std::map<int32_t, std::function<void()>>& RoleWindowRefreshes()
{
    static auto* m = new std::map<int32_t, std::function<void()>>();
    return *m;
}

// A window reference is gone when it is null or its engine object was destroyed.
bool RoleWindowGone(const Ref<Object>& window)
{
    if (!window.Get())
        return true;
    Ref<ZorvoEngine::Object> engineObject = As<ZorvoEngine::Object>(window);
    return engineObject.Get() != nullptr && engineObject == nullptr;
}

void RoleWindowRefresh(int32_t windowId)
{
    auto it = RoleWindowRefreshes().find(windowId);
    if (UIManager::IsShown(windowId) && it != RoleWindowRefreshes().end() && it->second)
        it->second();
}
} // namespace

Ref<Object> RoleListFilter::CachedWindow(Ref<Object>& cache, int32_t windowId)
{
    if (RoleWindowGone(cache))
        cache = UIManager::GetWindow(windowId);
    return RoleWindowGone(cache) ? Ref<Object>() : cache;
}

void RoleListFilter::SetWindowRefresh(int32_t windowId, std::function<void()> refresh)
{
    RoleWindowRefreshes()[windowId] = std::move(refresh);
}

void RoleListFilter::RefreshWin15View() { RoleWindowRefresh(kRoleDetailWindow); }
void RoleListFilter::RefreshWin33View() { RoleWindowRefresh(33); }

void RoleListFilter::ShowRoleDetail(uint8_t roleIndex)
{
    const RoleRecord record = PlayerData::Instance()->GetRole(roleIndex);
    if (record.roleId == 0)
        return;
    selectedRole = roleIndex;
    SoundMgr::Instance()->PlayRoleSound(record.roleId, 0);
    UIManager::Navigate(kRoleDetailWindow, {});
}

void RoleListFilter::ShowRoleDetailInList(uint8_t roleIndex)
{
    const RoleRecord record = PlayerData::Instance()->GetRole(roleIndex);
    if (record.roleId == 0)
        return;
    selectedRole = roleIndex;
    SoundMgr::Instance()->PlayRoleSound(record.roleId, 0);
    Build(0, 0, 0, 0);
    UIManager::Navigate(kRoleDetailWindow, {});
}

void RoleListFilter::OpenPicker(int32_t context, int32_t mode, std::function<void()> callback)
{
    pickerCallback = std::move(callback);
    pickerContext = context;
    pickerMode = mode;
    pickerFlag = 0;
    if (mode != 0)
        UIManager::Navigate(kRoleCardWindow, {0});
    else
        UIManager::Open(kRoleCardWindow, {0});
}

void RoleListFilter::OpenRolePicker(int32_t context, std::function<void()> callback)
{
    pickerCallback = std::move(callback);
    pickerContext = context;
    pickerMode = 0;
    pickerFlag = 0;
    UIManager::Open(kRoleCardWindow, {0});
}

void RoleListFilter::OpenRolePickerB(int32_t context, std::function<void()> callback)
{
    pickerCallback = std::move(callback);
    pickerContext = context;
    pickerMode = 0;
    pickerFlag = 1;
    UIManager::Open(kRoleCardWindow, {0});
}

void RoleListFilter::OpenRoleView(uint16_t roleId, int32_t value)
{
    pickerCallback = nullptr;
    pickerContext = roleId;
    pickerFlag = value;
    pickerMode = 1;
    pickerExtra = nullptr;
    UIManager::Open(kRoleCardWindow, {0});
}

void RoleListFilter::OpenPickerForRecord(const RoleRecord& record, const RoleDetailRecord& detail,
                                         const Ref<Object>& extra, int32_t mode)
{
    pickerMode = mode;
    pickerFlag = 0;
    pickerRole = record;
    pickerRoleDetail = detail;
    pickerExtra = extra;
    UIManager::Open(kRoleCardWindow, {1, 0});
}

void RoleListFilter::OpenPickerWithRecords(const RoleRecord& record, const RoleDetailRecord& detail,
                                           const Ref<Object>& extra, std::function<void()> callback)
{
    pickerCallback = std::move(callback);
    OpenPickerForRecord(record, detail, extra, 0);
}

void RoleListFilter::InvokePickerCallback() const
{
    if (pickerCallback)
    {
        // The window may open another picker from the callback: run a copy.
        std::function<void()> callback = pickerCallback;
        callback();
    }
}

void RoleListFilter::GetPickerRecords(RoleRecord& record, RoleDetailRecord& detail, Ref<Object>& extra) const
{
    record = pickerRole;
    detail = pickerRoleDetail;
    extra = pickerExtra;
}

void RoleListFilter::OpenActionInfo(int32_t flag, int32_t actionId, int32_t level)
{
    UIManager::Open(kActionInfoWindow, {flag, actionId, level});
}

void RoleListFilter::SetMaterialSlot(uint8_t roleIndex, int32_t position)
{
    if (position < 0 || position >= static_cast<int32_t>(materialSlots.size()))
        return;
    materialSlots[static_cast<size_t>(position)] = roleIndex;
    materialSlotPos = static_cast<uint8_t>(position);
    // Window 22 (loaded, usually under the picker) takes the pick into its current panel.
    auto it = RoleWindowRefreshes().find(kGrowthWindow);
    if (it != RoleWindowRefreshes().end() && it->second && UIManager::GetWindow(kGrowthWindow).Get())
        it->second();
}

void RoleListFilter::QueryRemainingUses()
{
    // Entry 29: the training feature's uses left are its limit less its count, as a byte.
    Mod4Sub106Ctrl::Instance()->QueryOne106(29, [](bool, const PairEntries& entries) {
        const auto it = entries.find(29);
        if (it != entries.end())
            RoleListFilter::Instance()->remainingUses = static_cast<uint8_t>(it->second.limit - it->second.count);
    });
}
} // namespace Game
