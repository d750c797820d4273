#pragma once
// What shows one battle unit: its side, place and serial, the numbers it displays (hit points,
// energy), its model object with the shown flag, its moving and leaving flags and the looks the
// command choice gives it (candidate, selectable, marker). The model is a plain game object until
// the character models arrive; every operation that needs it does nothing while it is gone.

#include "Game/Battle/BattleRecords.h"
#include "Platform/Managed/List.h"

namespace ZorvoEngine
{
class GameObject;
}

namespace Game
{
class BattleUnitView final : public System::Object
{
    ZORVO_CLASS(BattleUnitView, System::Object)

public:
    uint8_t side = 0;
    uint8_t slot = 0;
    uint8_t hitCount = 0;
    uint32_t maxHp = 0;
    uint32_t hp = 0;
    int32_t index = 0; // the unit's serial
    uint16_t displayId = 0;
    System::Boolean visible;
    System::Boolean dead;
    System::Boolean leaving;
    System::Boolean moving;
    System::Boolean removeWithoutDeathAnim;
    System::Boolean slotMarkerOnExit;
    uint16_t energy = 0;
    float radius = 0;
    float reach = 0;
    System::Ref<System::String> name;
    // The looks of the command choice.
    System::Boolean candidateLook;
    System::Boolean selectableLook;
    System::Boolean markerLook;

    // Fills the view from the unit's record (Init): side, place, name, display row, hit points.
    void Setup(int32_t serial, const BattleUnitData& record);
    void Init(int32_t serial, const BattleUnitData& record) { Setup(serial, record); }
    // Flags and numbers cleared, then the model is removed.
    void Reset();
    // Takes the unit off the field: not visible, the model given back.
    void Remove();

    System::Ref<ZorvoEngine::GameObject> GetModel() const;
    void SetModel(const System::Ref<ZorvoEngine::GameObject>& model);
    bool HasLiveModel() const;
    // Model alive and the shown flag set.
    bool IsShown() const;
    bool IsModelShown() const { return IsShown(); }
    // Sets the flag and (de)activates the model object.
    void SetModelShown(bool shown);
    void SetVisible(bool shown) { SetModelShown(shown); }

    // Display numbers.
    void Damage(uint32_t n) { hp = hp < n ? 0 : hp - n; }
    void Heal(uint32_t n);
    void StoreHp(uint32_t value) { hp = value; }
    void SetHp(uint32_t value) { hp = value; }
    void SetEnergy(uint16_t value) { energy = value; }
    // min(hp / maxHp, 1); 1 for maxHp 0.
    float GetHpRatio() const;
    float GetEnergyRatio() const;
    // Standing pose of the model: 1 above 30 % (or maxHp 0), else 2.
    int32_t IdlePoseState() const;

    // The command-choice looks.
    void SetCandidateLook(bool on) { candidateLook = on; }
    void SetSelectableLook(bool on) { selectableLook = on; }
    void SetMarkerLook(bool on) { markerLook = on; }
    void ClearLooks();

    // The digits of an animation code (hundreds, tens, units of code mod 1000; a zero tens digit
    // after a hundreds digit and a zero units digit are left out).
    static System::Ref<System::List<uint8_t>> SplitActionCode(int32_t code);

private:
    System::Ref<ZorvoEngine::GameObject> m_Model;
};
} // namespace Game
