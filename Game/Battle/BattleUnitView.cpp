#include "Game/Battle/BattleUnitView.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/ConfigTables.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(BattleUnitView, "Assembly-CSharp.dll", "", "BattleUnitView")
{
    ZORVO_METHOD(Reset);
    ZORVO_METHOD(Remove);
    ZORVO_METHOD(IsShown);
    ZORVO_METHOD(SetModelShown);
}

void BattleUnitView::Setup(int32_t serial, const BattleUnitData& record)
{
    index = serial;
    side = record.Side;
    slot = record.Slot;
    name = record.Name;
    displayId = record.DisplayId;
    maxHp = record.Attributes.Attributes.Stat9;
    hp = static_cast<uint32_t>(record.State.Hp);
    energy = record.State.Energy;
    slotMarkerOnExit = record.Value36 != 0;
    EffectDisplayRow row{};
    if (ConfigTables::EffectDisplayRows().Get())
        row = ConfigTables::GetEffectDisplayRow(displayId);
    radius = static_cast<float>(row.value17) * 0.1f;
    reach = static_cast<float>(row.value16) * 0.1f;
}

void BattleUnitView::Reset()
{
    ClearLooks();
    visible = false;
    dead = false;
    removeWithoutDeathAnim = false;
    slotMarkerOnExit = false;
    maxHp = 0;
    hp = 0;
    Remove();
}

void BattleUnitView::Remove()
{
    visible = false;
    if (HasLiveModel())
        m_Model->SetActive(false);
    m_Model = nullptr;
}

System::Ref<ZorvoEngine::GameObject> BattleUnitView::GetModel() const
{
    return HasLiveModel() ? m_Model : nullptr;
}

void BattleUnitView::SetModel(const System::Ref<ZorvoEngine::GameObject>& model)
{
    m_Model = model;
}

bool BattleUnitView::HasLiveModel() const
{
    return !IsDead(m_Model.Get());
}

bool BattleUnitView::IsShown() const
{
    return HasLiveModel() && visible;
}

void BattleUnitView::SetModelShown(bool shown)
{
    visible = shown;
    if (HasLiveModel())
        m_Model->SetActive(shown);
}

void BattleUnitView::Heal(uint32_t n)
{
    const uint64_t sum = static_cast<uint64_t>(hp) + n;
    hp = sum > maxHp ? maxHp : static_cast<uint32_t>(sum);
}

float BattleUnitView::GetHpRatio() const
{
    if (maxHp == 0)
        return 1.0f;
    const double r = static_cast<double>(hp) / static_cast<double>(maxHp);
    return r > 1.0 ? 1.0f : static_cast<float>(r);
}

float BattleUnitView::GetEnergyRatio() const
{
    const double r = energy / 10000.0;
    return r > 1.0 ? 1.0f : static_cast<float>(r);
}

int32_t BattleUnitView::IdlePoseState() const
{
    return (maxHp == 0 || GetHpRatio() > 0.3f) ? 1 : 2;
}

void BattleUnitView::ClearLooks()
{
    candidateLook = false;
    selectableLook = false;
    markerLook = false;
}

System::Ref<System::List<uint8_t>> BattleUnitView::SplitActionCode(int32_t code)
{
    System::Ref<System::List<uint8_t>> digits = System::List<uint8_t>::New();
    int32_t r = code % 1000;
    if (r >= 100 || r <= -100)
    {
        digits->Add(static_cast<uint8_t>(r / 100));
    }
    r = r % 100;
    if (r >= 10 || r <= -10)
        digits->Add(static_cast<uint8_t>(r / 10));
    const int32_t d = r % 10;
    if (d != 0)
        digits->Add(static_cast<uint8_t>(d));
    return digits;
}
} // namespace Game
