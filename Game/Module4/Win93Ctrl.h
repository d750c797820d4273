#pragma once
// The text entry of window 93: kinds 2 and 3 send their two texts with (1,100), kind 4 its one text
// with (4,167); the window's layout and character limits depend on the kind.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win93Ctrl final : public Singleton<Win93Ctrl>
{
    ZORVO_CLASS(Win93Ctrl, Singleton<Win93Ctrl>)

public:
    static constexpr int32_t kWindow = 93;
    static constexpr int32_t kEmptyText = 38228;

    // Opens window 93 with the kind as its one parameter.
    void Open(int32_t kind);
    // Kind 2 or 3: (1,100) unless both texts are empty (text 38228 instead).
    void SendTexts(int32_t kind);
    void SendKind2() { SendTexts(2); }
    void SendKind3() { SendTexts(3); }
    // Kind 4: (4,167) unless the first text is empty (text 38228 instead).
    void SendSingle();
    bool BothEmpty() const;

    float twoInputPosition[2] = {0, 70};
    float oneInputPosition[2] = {0, 0};
    uint8_t limitKind2 = 16;
    uint8_t limitKind3 = 10;
    uint8_t limitKind4 = 13;
    System::Ref<System::String> text1 = System::String::Empty();
    System::Ref<System::String> text2 = System::String::Empty();
};
} // namespace Game
