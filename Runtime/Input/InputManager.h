#pragma once
// The global manager in slot 1: the frame's key, mouse-button, mouse-movement, joystick and text-input
// state, and the named virtual axes that turn keys, mouse movement or joystick axes into values
// between -1 and 1. The platform shell feeds it; the player loop updates the axes once per frame and
// clears the per-frame state at the end of the frame.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Key codes 0..569: 323..329 mouse buttons 0..6, 330 + 20 * joystick + button the joystick buttons.
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButtonKeyCode = 323;
constexpr int kJoystickRowCount = 12;
constexpr int kJoystickAxisCount = 20;

// 0 for the empty name and for unknown names.
int KeyCodeFromName(const std::string& name);
// The table name for 0 <= code < 570, else the empty string.
std::string KeyNameFromCode(int code);
// Fills the process-wide name map once (the input manager's class start-up hook).
void InitializeKeyNameMap();
void CleanupKeyNameMap();

enum InputAxisType
{
    kAxisKeyOrMouseButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
};

class InputManager;

// Held by value in the manager's list: no type derives from it, so that destroying one through its
// own type is the whole object.
class InputAxis final
{
public:
    DECLARE_SERIALIZE_NO_PPTR(InputAxis)

    InputAxis();
    explicit InputAxis(const std::string& name);

    void SetName(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    // One frame of the axis (dt: the active delta time).
    virtual void Update(const InputManager& input, float dt);
    void ApplyGravity(float dt);
    // The raw value of a key axis, the value of any other.
    float GetValueRaw() const { return type == kAxisKeyOrMouseButton ? rawValue : value; }

    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative);
    void MakeButtonAxis(int positive, int altPositive);
    void MakeMouseAxis(int axisIndex);
    void MakeJoystickAxis(int axisIndex);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveKey;
    int negativeKey;
    int altPositiveKey;
    int altNegativeKey;
    int joyNum;
    int type;
    float value;
    float rawValue;
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;

private:
    // The kind of axis and how its value follows input: gravity back to 0, the dead zone, sensitivity.
    void SetResponse(int axisType, float gravityPerSecond, float deadZone, float sensitivityPerSecond);
    template<class TransferFunction>
    void TransferKey(TransferFunction& transfer, int& key, const char* name);

    std::string m_Name;
    uint32_t m_NameHash;
};

class InputManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(InputManager, GlobalGameManager, ClassID_InputManager)
    ~InputManager() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;

    static void ClassStartupHook();
    static void ClassShutdownHook();

    // Queries.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetKey(int code) const { return IsBitSet(m_KeyHeld, code) || IsBitSet(m_KeyDown, code); }
    bool GetKeyDown(int code) const { return IsBitSet(m_KeyDown, code); }
    bool GetKeyUp(int code) const { return IsBitSet(m_KeyUp, code); }
    bool GetMouseButton(int button) const { return button >= 0 && button < 7 && GetKey(kMouseButtonKeyCode + button); }
    bool GetMouseButtonDown(int button) const { return button >= 0 && button < 7 && GetKeyDown(kMouseButtonKeyCode + button); }
    bool GetMouseButtonUp(int button) const { return button >= 0 && button < 7 && GetKeyUp(kMouseButtonKeyCode + button); }
    float JoystickAxisValue(int row, int column) const;
    bool TextFieldInputActive() const { return m_TextFieldInput; }

    // Feeds.
    void ApplyKeyTransition(int code, bool down);
    void StoreJoystickAxisValue(int row, int column, float value);
    void SetMousePosition(float x, float y) { m_MousePositionX = x; m_MousePositionY = y; }
    void SetMouseDelta(float x, float y) { m_MouseDeltaX = x; m_MouseDeltaY = y; }
    void SetScrollDelta(float x, float y) { m_ScrollDeltaX = x; m_ScrollDeltaY = y; }
    void SetTextFieldInput(bool active) { m_TextFieldInput = active; }

    // Per frame.
    void UpdateAxes();
    void ClearFrameState();
    void ClearAllInput();

    void MakeDefaultAxes();
    void AddSubmitCancelAxes();

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    float GetMousePositionX() const { return m_MousePositionX; }
    float GetMousePositionY() const { return m_MousePositionY; }
    float GetMouseDeltaX() const { return m_MouseDeltaX; }
    float GetMouseDeltaY() const { return m_MouseDeltaY; }
    float GetScrollDeltaX() const { return m_ScrollDeltaX; }
    float GetScrollDeltaY() const { return m_ScrollDeltaY; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    float GetCompositionCursorX() const { return m_CompositionCursorX; }
    float GetCompositionCursorY() const { return m_CompositionCursorY; }
    void SetCompositionCursor(float x, float y) { m_CompositionCursorX = x; m_CompositionCursorY = y; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

private:
    static constexpr int kBitWords = 18;
    static bool IsBitSet(const uint32_t* bits, int code)
    {
        return code >= 0 && code < kKeyCodeCount && ((bits[code >> 5] >> (code & 31)) & 1u) != 0;
    }
    template<class Match>
    const InputAxis* FindBest(const std::string& name, Match valueOf) const;
    template<class TransferFunction>
    void TransferAxesRead(TransferFunction& transfer);

    std::vector<InputAxis> m_Axes;
    uint32_t* m_KeyHeld;
    uint32_t* m_KeyDown;
    uint32_t* m_KeyUp;
    float m_MouseDeltaX;
    float m_MouseDeltaY;
    float m_ScrollDeltaX;
    float m_ScrollDeltaY;
    float m_MousePositionX;
    float m_MousePositionY;
    std::vector<std::vector<float>> m_JoystickPositions;
    std::string m_CompositionString;
    float m_CompositionCursorX;
    float m_CompositionCursorY;
    bool m_TextFieldInput;
    int m_IMECompositionMode;
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

// The manager in slot 1, or null.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
