#pragma once
// What the two three-opponent views (windows 125 and 130) do alike: each slot's widgets and the
// model spawned under its anchor, the frame and plate moved onto the selected slot, the pictures
// loaded before the opponents are asked for, and the buttons that leave the window.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>


namespace Game
{
class EffectDisplayInfo;
class UIWindow;
struct RoleRow;

// One opponent's slot: the model spawns under the anchor. Each view adds its own third line.
struct ContestSlot
{
    System::Ref<ZorvoEngine::Transform> modelAnchor;
    System::Ref<ZorvoEngine::UI::Button> button;
    System::Ref<ZorvoEngine::UI::Text> nameText;
    System::Ref<ZorvoEngine::UI::Text> powerText;
};

namespace ContestSlots
{
// Binds the slot's widgets under the window's "Slot<index>"; answers that root, null when the
// layout has none (the slot is then left unbound).
System::Ref<ZorvoEngine::GameObject> Bind(ContestSlot& slot, const System::Ref<ZorvoEngine::GameObject>& window, int32_t index);

// The display of a role at a grade: the grade's entry of its model list, else its default display.
System::Ref<EffectDisplayInfo> Display(const RoleRow& row, uint8_t grade);

// Spawns the role's model at the grade as pool entry `slot` under the anchor (nothing for role or
// grade 0 or a missing anchor), then, the view still there, runs `showTexts`.
System::Ref<System::IEnumerator> ShowSlotRoutine(System::Ref<UIWindow> view, System::Ref<ZorvoEngine::Transform> anchor,
                                                 uint8_t slot, uint16_t roleId, uint8_t grade, std::function<void()> showTexts);

// Slot `index`'s share of a new selection: the selected slot takes the frame onto its button and the
// plate beside its model, and its model is lifted and tinted; another slot's model is tinted down.
void MarkSlot(const ContestSlot& slot, int32_t index, bool selected, const System::Ref<ZorvoEngine::Transform>& frame,
              const System::Ref<ZorvoEngine::Transform>& plate);
// The frame and the plate at their places under their new parents.
void PlaceMarks(const System::Ref<ZorvoEngine::Transform>& frame, const System::Ref<ZorvoEngine::Transform>& plate);

// Loads each named picture into its image, `loaded` running once it is shown; a missing image
// counts as loaded at once, so a wait for all of them does not run out.
void LoadPictures(std::initializer_list<std::pair<System::Ref<ZorvoEngine::UI::RawImage>, const char16_t*>> pictures,
                  const std::function<void()>& loaded);

// Holds in the gate the controls that wait for the opponents: the slots' buttons and the window's
// buttons of those names, so that they are drawn switched off while the opponents still come in.
void HoldUntilReady(Ui::ReadyGate& gate, const System::Ref<ZorvoEngine::GameObject>& window, std::initializer_list<const ContestSlot*> slots,
                    std::initializer_list<const char*> buttons);

// The buttons both views wire: each but the shop's waits for the opponents (`ready`).
void OpenFormation(bool ready);
void OpenRankings(bool ready, int32_t tab);
void OpenShop();
void Home(bool ready);
void Back(bool ready);
} // namespace ContestSlots
} // namespace Game
