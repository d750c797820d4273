#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>
#include <cstring>
#include <map>
#include <type_traits>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Hash.h"

IMPLEMENT_OBJECT_CLASS(InputManager)

// ---- Key names ------------------------------------------------------------------------------------

namespace
{
std::string BuildKeyName(int code)
{
    static const char* const kSpecial[][2] = {{"\x08", "backspace"}, {"\x09", "tab"}, {"\x0c", "clear"},
                                              {"\x0d", "return"},    {"\x13", "pause"}, {"\x1b", "escape"},
                                              {" ", "space"}};
    for (const auto& entry : kSpecial)
        if (code == int(uint8_t(entry[0][0])))
            return entry[1];
    if ((code >= 33 && code <= 36) || (code >= 38 && code <= 64) || (code >= 91 && code <= 96))
        return std::string(1, char(code));
    if (code >= 97 && code <= 122)
        return std::string(1, char(code));
    if (code == 127)
        return "delete";
    if (code >= 160 && code <= 255)
        return "world " + std::to_string(code - 160);
    if (code >= 256 && code <= 265)
        return "[" + std::to_string(code - 256) + "]";
    static const char* const kFrom266[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down",
                                           "right", "left", "insert", "home", "end", "page up", "page down"};
    if (code >= 266 && code <= 281)
        return kFrom266[code - 266];
    if (code >= 282 && code <= 296)
        return "f" + std::to_string(code - 281);
    static const char* const kFrom300[] = {"numlock",   "caps lock", "scroll lock", "right shift", "left shift",
                                           "right ctrl", "left ctrl", "right alt",   "left alt",    "right cmd",
                                           "left cmd",  "left super", "right super", "alt gr",     "compose",
                                           "help",      "print screen", "sys req",   "break",       "menu",
                                           "power",     "euro",      "undo"};
    if (code >= 300 && code <= 322)
        return kFrom300[code - 300];
    if (code >= 323 && code <= 329)
        return "mouse " + std::to_string(code - 323);
    if (code >= 330 && code <= 349)
        return "joystick button " + std::to_string(code - 330);
    if (code >= 350 && code <= 569)
        return "joystick " + std::to_string((code - 350) / 20 + 1) + " button " + std::to_string((code - 350) % 20);
    return std::string();
}

const std::vector<std::string>& KeyNameTable()
{
    static const std::vector<std::string> table = [] {
        std::vector<std::string> names(kKeyCodeCount);
        for (int code = 0; code < kKeyCodeCount; ++code)
            names[size_t(code)] = BuildKeyName(code);
        return names;
    }();
    return table;
}

std::map<std::string, int>* gKeyNameMap = nullptr;
bool gKeyNameMapDone = false;

float JoystickDeadZone(float v, float dead)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    if (v > -dead && v < dead)
        return 0.0f;
    if (v > 0.0f)
        return (v - dead) / (1.0f - dead);
    return -((-v - dead) / (1.0f - dead));
}
}

void InitializeKeyNameMap()
{
    if (gKeyNameMapDone)
        return;
    gKeyNameMapDone = true;
    if (gKeyNameMap == nullptr)
        gKeyNameMap = new std::map<std::string, int>();
    gKeyNameMap->clear();
    const std::vector<std::string>& names = KeyNameTable();
    for (int code = 0; code < kKeyCodeCount; ++code)
        (*gKeyNameMap)[names[size_t(code)]] = code;
}

void CleanupKeyNameMap()
{
    delete gKeyNameMap;
    gKeyNameMap = nullptr;
    gKeyNameMapDone = false;
}

int KeyCodeFromName(const std::string& name)
{
    if (name.empty())
        return 0;
    if (gKeyNameMap == nullptr)
        InitializeKeyNameMap();
    auto it = gKeyNameMap->find(name);
    return it != gKeyNameMap->end() ? it->second : 0;
}

std::string KeyNameFromCode(int code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return std::string();
    return KeyNameTable()[size_t(code)];
}

// ---- InputAxis ------------------------------------------------------------------------------------

InputAxis::InputAxis()
    : positiveKey(0), negativeKey(0), altPositiveKey(0), altNegativeKey(0), joyNum(0), type(0), value(0), rawValue(0),
      axis(0), gravity(0), dead(0.001f), sensitivity(0.1f), snap(false), invert(false), m_NameHash(HashCString32(""))
{
}

InputAxis::InputAxis(const std::string& name) : InputAxis() { SetName(name); }

void InputAxis::SetName(const std::string& name)
{
    m_Name = name;
    m_NameHash = HashCString32(m_Name.c_str());
}

void InputAxis::SetResponse(int axisType, float gravityPerSecond, float deadZone, float sensitivityPerSecond)
{
    type = axisType;
    gravity = gravityPerSecond;
    dead = deadZone;
    sensitivity = sensitivityPerSecond;
}

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    positiveKey = positive;
    negativeKey = negative;
    altPositiveKey = altPositive;
    altNegativeKey = altNegative;
    SetResponse(kAxisKeyOrMouseButton, 3.0f, 0.001f, 3.0f);
    snap = true;
}

void InputAxis::MakeButtonAxis(int positive, int altPositive)
{
    positiveKey = positive;
    altPositiveKey = altPositive;
    SetResponse(kAxisKeyOrMouseButton, 1000.0f, 0.001f, 1000.0f);
}

void InputAxis::MakeMouseAxis(int axisIndex)
{
    axis = axisIndex;
    SetResponse(kAxisMouseMovement, 0.0f, 0.0f, 0.1f);
}

void InputAxis::MakeJoystickAxis(int axisIndex)
{
    axis = axisIndex;
    SetResponse(kAxisJoystick, 0.0f, 0.19f, 1.0f);
}

void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    if (value > 0.0f)
    {
        value -= gravity * dt;
        if (value < 0.0f)
            value = 0.0f;
    }
    else if (value < 0.0f)
    {
        value += gravity * dt;
        if (value > 0.0f)
            value = 0.0f;
    }
}

void InputAxis::Update(const InputManager& input, float dt)
{
    if (invert)
        value = -value;
    if (type == kAxisJoystick)
    {
        float reading = input.JoystickAxisValue(joyNum, axis);
        rawValue = reading;
        value = JoystickDeadZone(sensitivity * reading, dead);
    }
    else if (type == kAxisMouseMovement)
    {
        float reading;
        if (axis == 3)
            reading = input.GetScrollDeltaX();
        else if (axis == 1)
            reading = input.GetMouseDeltaY();
        else if (axis == 0)
            reading = input.GetMouseDeltaX();
        else
            reading = input.GetScrollDeltaY();
        rawValue = reading;
        value = sensitivity * reading;
    }
    else if (type == kAxisKeyOrMouseButton)
    {
        bool positive = input.GetKey(positiveKey) || input.GetKey(altPositiveKey);
        bool negative = input.GetKey(negativeKey) || input.GetKey(altNegativeKey);
        rawValue = 0.0f;
        if (positive && negative)
        {
        }
        else if (positive)
        {
            if (snap && value < 0.0f)
                value = 0.0f;
            else
            {
                value += dt * sensitivity;
                if (value < 0.0f)
                    value += dt * gravity;
            }
            value = std::min(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
                value = 0.0f;
            else
            {
                value -= dt * sensitivity;
                if (value > 0.0f)
                    value -= dt * gravity;
            }
            value = std::max(value, -1.0f);
            rawValue = -1.0f;
        }
        else
            ApplyGravity(dt);
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

template<class TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int& key, const char* name)
{
    if constexpr (TransferFunction::IsWriting())
    {
        std::string keyName = KeyNameFromCode(key);
        transfer.Transfer(keyName, name, kSimpleEditorMask);
    }
    else if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        std::string keyName;
        transfer.Transfer(keyName, name, kSimpleEditorMask);
        if (transfer.DidReadLastField())
            key = KeyCodeFromName(keyName);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        std::string keyName;
        transfer.Transfer(keyName, name, kSimpleEditorMask);
        key = KeyCodeFromName(keyName);
    }
    else
    {
        std::string keyName;
        transfer.Transfer(keyName, name, kSimpleEditorMask);
    }
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_NameHash = HashCString32(m_Name.c_str());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeKey, "negativeButton");
    TransferKey(transfer, positiveKey, "positiveButton");
    TransferKey(transfer, altNegativeKey, "altNegativeButton");
    TransferKey(transfer, altPositiveKey, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kSimpleEditorMask);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kSimpleEditorMask);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

// ---- InputManager ---------------------------------------------------------------------------------

InputManager::InputManager(int memLabel)
    : GlobalGameManager(memLabel),
      m_MouseDeltaX(0),
      m_MouseDeltaY(0),
      m_ScrollDeltaX(0),
      m_ScrollDeltaY(0),
      m_MousePositionX(0),
      m_MousePositionY(0),
      m_JoystickPositions(kJoystickRowCount, std::vector<float>(kJoystickAxisCount, 0.0f)),
      m_CompositionCursorX(0),
      m_CompositionCursorY(0),
      m_TextFieldInput(false),
      m_IMECompositionMode(0),
      m_ShouldQuit(false),
      m_SimulateMouseWithTouches(true)
{
    uint32_t** sets[3] = {&m_KeyHeld, &m_KeyDown, &m_KeyUp};
    for (uint32_t** set : sets)
    {
        *set = static_cast<uint32_t*>(ZORVO_MALLOC(kMemInput, kBitWords * sizeof(uint32_t)));
        std::memset(*set, 0, kBitWords * sizeof(uint32_t));
    }
    MakeDefaultAxes();
    AddSubmitCancelAxes();
}

InputManager::~InputManager()
{
    ZORVO_FREE(kMemInput, m_KeyHeld);
    ZORVO_FREE(kMemInput, m_KeyDown);
    ZORVO_FREE(kMemInput, m_KeyUp);
}

void InputManager::ClassStartupHook() { InitializeKeyNameMap(); }
void InputManager::ClassShutdownHook() { CleanupKeyNameMap(); }

void InputManager::MakeDefaultAxes()
{
    auto key = [](const char* name) { return KeyCodeFromName(name); };
    auto add = [this](const char* name) -> InputAxis& {
        m_Axes.emplace_back(name);
        return m_Axes.back();
    };
    add("Horizontal").MakeKeyAxis(key("right"), key("left"), key("d"), key("a"));
    add("Vertical").MakeKeyAxis(key("up"), key("down"), key("w"), key("s"));
    add("Fire1").MakeButtonAxis(key("left ctrl"), key("mouse 0"));
    add("Fire2").MakeButtonAxis(key("left alt"), key("mouse 1"));
    add("Fire3").MakeButtonAxis(key("left shift"), key("mouse 2"));
    add("Jump").MakeButtonAxis(key("space"), 0);
    add("Mouse X").MakeMouseAxis(0);
    add("Mouse Y").MakeMouseAxis(1);
    add("Mouse ScrollWheel").MakeMouseAxis(2);
    add("Horizontal").MakeJoystickAxis(0);
    InputAxis& vertical = add("Vertical");
    vertical.MakeJoystickAxis(1);
    vertical.invert = true;
    add("Fire1").MakeButtonAxis(key("joystick button 0"), 0);
    add("Fire2").MakeButtonAxis(key("joystick button 1"), 0);
    add("Fire3").MakeButtonAxis(key("joystick button 2"), 0);
    add("Jump").MakeButtonAxis(key("joystick button 3"), 0);
}

void InputManager::AddSubmitCancelAxes()
{
    auto key = [](const char* name) { return KeyCodeFromName(name); };
    InputAxis submit("Submit");
    submit.MakeButtonAxis(key("return"), key("joystick button 0"));
    m_Axes.push_back(submit);
    InputAxis submit2("Submit");
    submit2.MakeButtonAxis(key("enter"), key("space"));
    m_Axes.push_back(submit2);
    InputAxis cancel("Cancel");
    cancel.MakeButtonAxis(key("escape"), key("joystick button 1"));
    m_Axes.push_back(cancel);
}

void InputManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
    AddSubmitCancelAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClearAllInput();
}

template<class Match>
const InputAxis* InputManager::FindBest(const std::string& name, Match valueOf) const
{
    uint32_t hash = HashCString32(name.c_str());
    size_t length = std::strlen(name.c_str());
    const InputAxis* best = nullptr;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() != hash)
            continue;
        const std::string& axisName = axis.GetName();
        if (std::strlen(axisName.c_str()) != length || std::memcmp(axisName.c_str(), name.c_str(), length) != 0)
            continue;
        if (best == nullptr || std::fabs(valueOf(axis)) > std::fabs(valueOf(*best)))
            best = &axis;
    }
    return best;
}

float InputManager::GetAxis(const std::string& name) const
{
    auto valueOf = [](const InputAxis& axis) { return axis.value; };
    const InputAxis* best = FindBest(name, valueOf);
    return best != nullptr ? best->value : 0.0f;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    auto valueOf = [](const InputAxis& axis) { return axis.GetValueRaw(); };
    const InputAxis* best = FindBest(name, valueOf);
    return best != nullptr ? best->GetValueRaw() : 0.0f;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    uint32_t hash = HashCString32(name.c_str());
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() != hash || std::strcmp(axis.GetName().c_str(), name.c_str()) != 0)
            continue;
        if (axis.type == kAxisKeyOrMouseButton &&
            (GetKeyDown(axis.positiveKey) || GetKeyDown(axis.negativeKey) || GetKeyDown(axis.altPositiveKey) ||
             GetKeyDown(axis.altNegativeKey)))
            return true;
    }
    return false;
}

float InputManager::JoystickAxisValue(int row, int column) const
{
    if (row < 0 || row >= int(m_JoystickPositions.size()) || column < 0 || column >= int(m_JoystickPositions[size_t(row)].size()))
        return 0.0f;
    return m_JoystickPositions[size_t(row)][size_t(column)];
}

void InputManager::ApplyKeyTransition(int code, bool down)
{
    if (code < 0 || code >= kKeyCodeCount)
        return;
    uint32_t mask = 1u << (code & 31);
    int word = code >> 5;
    if (down)
    {
        if ((m_KeyHeld[word] & mask) == 0)
            m_KeyDown[word] |= mask;
        m_KeyHeld[word] |= mask;
    }
    else
    {
        if ((m_KeyHeld[word] & mask) != 0)
            m_KeyUp[word] |= mask;
        m_KeyHeld[word] &= ~mask;
    }
}

void InputManager::StoreJoystickAxisValue(int row, int column, float value)
{
    if (row < 0 || row >= int(m_JoystickPositions.size()) || column < 0 || column >= int(m_JoystickPositions[size_t(row)].size()))
        return;
    m_JoystickPositions[size_t(row)][size_t(column)] = value;
}

void InputManager::UpdateAxes()
{
    if (!m_JoystickPositions.empty())
    {
        std::vector<float>& combined = m_JoystickPositions[0];
        std::fill(combined.begin(), combined.end(), 0.0f);
        for (size_t row = 1; row < m_JoystickPositions.size(); ++row)
        {
            const std::vector<float>& readings = m_JoystickPositions[row];
            size_t columns = std::min(readings.size(), combined.size());
            for (size_t column = 0; column < columns; ++column)
                if (std::fabs(readings[column]) > std::fabs(combined[column]))
                    combined[column] = readings[column];
        }
    }
    FrameTimeSource* time = GetFrameTimeSource();
    float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::ClearFrameState()
{
    std::memset(m_KeyDown, 0, kBitWords * sizeof(uint32_t));
    std::memset(m_KeyUp, 0, kBitWords * sizeof(uint32_t));
    m_MouseDeltaX = m_MouseDeltaY = 0.0f;
    m_ScrollDeltaX = m_ScrollDeltaY = 0.0f;
}

void InputManager::ClearAllInput()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0.0f;
    std::memset(m_KeyHeld, 0, kBitWords * sizeof(uint32_t));
    std::memset(m_KeyDown, 0, kBitWords * sizeof(uint32_t));
    std::memset(m_KeyUp, 0, kBitWords * sizeof(uint32_t));
    for (std::vector<float>& row : m_JoystickPositions)
        std::fill(row.begin(), row.end(), 0.0f);
    m_MouseDeltaX = m_MouseDeltaY = 0.0f;
    m_ScrollDeltaX = m_ScrollDeltaY = 0.0f;
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, ReadTransfer> || std::is_same_v<TransferFunction, SwappedReadTransfer>)
        TransferAxesRead(transfer);
    else
        transfer.Transfer(m_Axes, "m_Axes", kSimpleEditorMask);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(1))
            AddSubmitCancelAxes();
    }
}

template<class TransferFunction>
void InputManager::TransferAxesRead(TransferFunction& transfer)
{
    if (transfer.IsResourceImagePending())
    {
        // Axes hold strings and cannot live in a resource image: the count and offset are consumed
        // and the axes kept.
        uint32_t count, offset;
        transfer.TransferBasicData(count);
        transfer.TransferBasicData(offset);
        transfer.SetResourceImagePending(false);
        return;
    }
    int32_t count = transfer.ReadCount(1);
    size_t n = size_t(count);
    if (n > m_Axes.size())
    {
        if (m_Axes.capacity() != n)
        {
            std::vector<InputAxis> grown;
            grown.reserve(n);
            grown.insert(grown.end(), m_Axes.begin(), m_Axes.end());
            grown.resize(n);
            m_Axes.swap(grown);
        }
        else
            m_Axes.resize(n);
    }
    else if (n < m_Axes.size())
    {
        std::vector<InputAxis> shrunk(m_Axes.begin(), m_Axes.begin() + std::ptrdiff_t(n));
        m_Axes.swap(shrunk);
    }
    for (InputAxis& axis : m_Axes)
        axis.Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromSlot(kInputManager));
}

InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
