#include "Game/Module4/Views/Win86Window.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Player/ScriptAnimatorParams.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(EffectSoundView)
{
    ZORVO_FIELDS(GAME_EFFECT_SOUND_VIEW_FIELDS)
    ZORVO_METHOD(OnClose);
}

namespace
{
void ShowImage(const Ref<ZorvoEngine::UI::Image>& image, bool shown)
{
    if (!IsDead(image.Get()))
        SetActive(image->get_gameObject(), shown);
}
} // namespace

uint16_t EffectSoundView::EffectFor(uint8_t revealKind, uint8_t grade)
{
    if (revealKind == kSpecial)
        return kSpecialEffect;
    return grade < kGradeEffects.size() ? kGradeEffects[grade] : 0;
}

Ref<String> EffectSoundView::GetWindowName() { return String::New(u"Wn086Reveal"); }

uint16_t EffectSoundView::GetPlayedEffect() const { return m_Effect ? m_Effect->effectId : 0; }

void EffectSoundView::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
        return;
    Reset();
    // A reveal names the role and its kind; a shorter array leaves the window cleared.
    if (args->GetLength() < 2)
        return;
    Setup(static_cast<uint16_t>((*args)[0]), static_cast<uint8_t>((*args)[1]), 0);
}

void EffectSoundView::OnClose()
{
    if (shown != 0)
        Win86Ctrl::Instance()->OnViewClosed();
}

void EffectSoundView::Setup(uint16_t id, uint8_t revealKind, int32_t index)
{
    kind = revealKind;
    roleId = id;
    row = ConfigTables::GetRoleRow(id);
    if (row.id == 0)
        return;
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(row.id, row, index);
    System::WeakRef<EffectSoundView> weak = Ref<EffectSoundView>(this);
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        kPoolEntry, modelHolder, info,
        [weak](int32_t, const Ref<GameObject>& spawned) {
            if (Ref<EffectSoundView> self = weak.Lock(); !IsDead(self.Get()))
                self->Show(spawned);
        },
        false));
}

void EffectSoundView::Show(const Ref<GameObject>& spawned)
{
    if (const uint16_t effect = EffectFor(kind, row.grade); effect != 0 && !IsDead(effectAnchor.Get()))
        m_Effect = EffectManager::Instance()->PlayEffect(0, effect, false, effectAnchor);
    if (!IsDead(spawned.Get()))
        spawned->SetActive(true);
    SetActive(root, true);

    SetText(titleText, GameText::GetText(kind == kSpecial ? kSpecialTitle : kPlainTitle));
    SetText(nameText, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(nameText.Get()), GameUtil::GetRoleGradeColor(row.grade));

    if (kind == kSpecial)
    {
        SetActive(plainMark, false);
        ShowImage(kindIcon, false);
        ShowImage(typeIcon, false);
    }
    else if (kind == kPlain)
    {
        SetActive(plainMark, true);
        ShowImage(kindIcon, false);
        ShowImage(typeIcon, false);
    }
    else
    {
        SetActive(plainMark, false);
        ShowImage(kindIcon, true);
        SetSprite(kindIcon, GameUtil::GetOffsetSprite(kind));
        ShowImage(typeIcon, true);
        SetSprite(typeIcon, GameUtil::GetOffsetSprite232(row.ordinal));
    }

    if (const GameObjectPool::Entry* entry = GameObjectPool::GetEntry(kPoolEntry); entry && !IsDead(entry->holder.Get()))
        GameUtil::SetObjectLayerByKind(entry->holder, kModelLayerKind);
    if (const Module4Services& services = GetModule4Services(); services.PlayRoleVoice)
        services.PlayRoleVoice(roleId, 0);
    shown = 1;
}

void EffectSoundView::Reset()
{
    shown = 0;
    kind = 0;
    roleId = 0;
    SetActive(root, false);
    SetText(nameText, String::Empty());
    ShowImage(kindIcon, false);
    ShowImage(typeIcon, false);
    if (m_Effect)
    {
        EffectManager::StopEffect(Ref<System::Object>(m_Effect.Get()));
        m_Effect = nullptr;
    }
    GameObjectPool::ReleaseAt(kPoolEntry);
}
} // namespace Game
