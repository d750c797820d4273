#pragma once
// A small drop-down selector of plain objects: an option panel whose children carry options, one
// clone of the first option showing the current choice, and the chosen value. Clicking the clone
// opens or closes the panel; clicking an option takes its text and value and closes it.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/List.h"

namespace Game
{
class SimpleDropdown;

#define GAME_SIMPLE_DROPDOWN_OPTION_FIELDS(F)                                                    \
    F(float, height, Private)                                                                    \
    F(System::Ref<SimpleDropdown>, owner, Public)                                                \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(int32_t, optionValue, Public)

class SimpleDropdownOption final : public GameBehaviour
{
    ZORVO_CLASS(SimpleDropdownOption, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SIMPLE_DROPDOWN_OPTION_FIELDS)

public:
    // Once: the height from the rectangle and the button's click bound. The dropdown starts its
    // options as it starts, since it hides their panel before the engine would.
    void Start();
    float GetHeight() const { return height; }
    // Tells the owner this option was clicked.
    void Report();

private:
    bool m_Started = false;
};

#define GAME_SIMPLE_DROPDOWN_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, optionPanel, Public)                                 \
    F(System::Ref<System::List<System::Ref<SimpleDropdownOption>>>, options, Private)            \
    F(System::Ref<SimpleDropdownOption>, shownOption, Private)                                   \
    F(System::Boolean, isOpen, Private)                                                          \
    F(int32_t, value, Private)

class SimpleDropdown final : public GameBehaviour
{
    ZORVO_CLASS(SimpleDropdown, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SIMPLE_DROPDOWN_FIELDS)

public:
    // The name of the clone that shows the choice (no option object carries it).
    static constexpr const char16_t* kShownName = u"#shown";

    void Ctor() { value = -1; }
    void Awake();
    void Start();
    int32_t GetValue() const { return value; }
    bool IsOpen() const { return isOpen; }
    const System::Ref<SimpleDropdownOption>& GetShownOption() const { return shownOption; }
    const System::Ref<System::List<System::Ref<SimpleDropdownOption>>>& GetOptions() const { return options; }
    void OnOptionClicked(const System::Ref<SimpleDropdownOption>& option);
    void Toggle();
};
} // namespace Game
