#include "Game/Module15/Views/ContestSlots.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game::ContestSlots
{
namespace
{
constexpr int32_t kSelectedTint = 46, kOtherTint = 47;
ZorvoEngine::Vector3 FramePosition() { return ZorvoEngine::Vector3::Make(0, 30, -100); }
ZorvoEngine::Vector3 PlatePosition() { return ZorvoEngine::Vector3::Make(0, 1, 1000); }
} // namespace

Ref<GameObject> Bind(ContestSlot& slot, const Ref<GameObject>& window, int32_t index)
{
    Ref<GameObject> root;
    Layout::BindObject(root, window, Layout::Numbered("Slot", index));
    if (IsDead(root.Get()))
        return nullptr;
    Layout::Bind(slot.modelAnchor, root, "ModelAnchor");
    Layout::Bind(slot.button, root, "SlotButton");
    Layout::Bind(slot.nameText, root, "SlotName");
    Layout::Bind(slot.powerText, root, "SlotPower");
    return root;
}

Ref<EffectDisplayInfo> Display(const RoleRow& row, uint8_t grade)
{
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    const int32_t index = grade - 1;
    // A grade past the role's model list shows the role's default display.
    const uint16_t modelId = index >= 0 && index < listed ? (*row.appearanceIds)[index] : 0;
    return modelId != 0 ? EffectDisplayInfo::FromIdList(0, row, index) : EffectDisplayInfo::FromValues(0, row.value4, 1);
}

namespace
{
Ref<System::IEnumerator> SpawnModelRoutine(Ref<UIWindow> view, Ref<Transform> anchor, uint8_t slot, uint16_t roleId, uint8_t grade)
{
    if (roleId == 0 || grade == 0 || IsDead(view.Get()) || IsDead(anchor.Get()))
        co_return;
    const Ref<EffectDisplayInfo> info = Display(ConfigTables::GetRoleRow(roleId), grade);
    const Ref<ZorvoEngine::Coroutine> spawn =
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(slot, anchor, info, nullptr, false)).Coroutine();
    if (spawn)
        co_yield spawn;
}
} // namespace

Ref<System::IEnumerator> ShowSlotRoutine(Ref<UIWindow> view, Ref<Transform> anchor, uint8_t slot, uint16_t roleId, uint8_t grade,
                                         std::function<void()> showTexts)
{
    const Ref<ZorvoEngine::Coroutine> spawn = CoroutineMgr::Start(SpawnModelRoutine(view, anchor, slot, roleId, grade)).Coroutine();
    if (spawn)
        co_yield spawn;
    if (!IsDead(view.Get()))
        showTexts();
}

void MarkSlot(const ContestSlot& slot, int32_t index, bool selected, const Ref<Transform>& frame, const Ref<Transform>& plate)
{
    GameObjectPool::ActivateAt(index);
    if (!selected)
    {
        GameObjectPool::SetEntryLayerByKind(index, 0);
        GameObjectPool::SetEntryColor(index, UIPalette::Entry(kOtherTint));
        return;
    }
    if (!IsDead(frame.Get()) && !IsDead(slot.button.Get()))
        frame->SetParent(slot.button->get_transform(), true);
    if (!IsDead(plate.Get()) && !IsDead(slot.modelAnchor.Get()))
        plate->SetParent(slot.modelAnchor->get_parent(), true);
    GameObjectPool::SetEntryLayerByKind(index, 1);
    GameObjectPool::SetEntryColor(index, UIPalette::Entry(kSelectedTint));
}

void PlaceMarks(const Ref<Transform>& frame, const Ref<Transform>& plate)
{
    if (const Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(frame); !IsDead(rect.Get()))
        rect->set_anchoredPositionAndZ(FramePosition());
    if (const Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(plate); !IsDead(rect.Get()))
        rect->set_anchoredPositionAndZ(PlatePosition());
}

void LoadPictures(std::initializer_list<std::pair<Ref<ZorvoEngine::UI::RawImage>, const char16_t*>> pictures,
                  const std::function<void()>& loaded)
{
    for (const auto& [image, name] : pictures)
        if (IsDead(image.Get()))
            loaded();
        else
            TextureLoader::LoadToImage(String::New(name), image, true, loaded);
}

void HoldUntilReady(Ui::ReadyGate& gate, const Ref<GameObject>& window, std::initializer_list<const ContestSlot*> slots,
                    std::initializer_list<const char*> buttons)
{
    for (const ContestSlot* slot : slots)
        gate.Hold(slot->button);
    for (const char* name : buttons)
    {
        Ref<ZorvoEngine::UI::Button> button;
        Layout::Bind(button, window, name);
        gate.Hold(button);
    }
}

void OpenFormation(bool ready)
{
    if (ready)
        UIManager::Navigate(13, {1, 0});
}

void OpenRankings(bool ready, int32_t tab)
{
    if (ready)
        UIManager::Navigate(106, {1, tab});
}

void OpenShop()
{
    Win80Ctrl::Instance();
    UIManager::Navigate(80, {8, 24, 0});
}

void Home(bool ready)
{
    if (ready)
        UIManager::BackToMain();
}

void Back(bool ready)
{
    if (ready)
        UIManager::Back();
}
} // namespace Game::ContestSlots
