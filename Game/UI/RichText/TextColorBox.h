#pragma once
// A coloured rectangle behind or beside a text: a child image of the text's object, anchored at
// the text's pivot, of a given position, width and height. Values given before the child exists
// are kept and applied once it does.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
#define GAME_TEXT_COLOR_BOX_FIELDS(F)                                                            \
    F(ZorvoEngine::Vector2, position, Public)                                                    \
    F(float, width, Public)                                                                      \
    F(float, height, Public)                                                                     \
    F(System::Boolean, pending, Private)                                                         \
    F(ZorvoEngine::Color32, colour, Public)                                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Private)                                         \
    F(System::Ref<ZorvoEngine::RectTransform>, ownRect, Private)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, child, Private)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, childImage, Private)                                  \
    F(System::Ref<ZorvoEngine::RectTransform>, childRect, Private)

class TextColorBox final : public GameBehaviour
{
    ZORVO_CLASS(TextColorBox, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TEXT_COLOR_BOX_FIELDS)

public:
    static constexpr const char16_t* kChildName = u"TextColorBox";

    // Awake: the child; Start: values that came before it; OnDestroy: the child goes.
    void Awake() { Initialize(); }
    void Start() { ReapplyPending(); }
    void OnDestroy() { Release(); }

    void Initialize();
    void ReapplyPending();
    void Release();

    void Apply(ZorvoEngine::Color32 value, float x, float y, float w, float h);
    float get_width() const { return width; }
    float get_height() const { return height; }
    ZorvoEngine::Vector2 get_position() const { return position; }
    // A negative size is stored as 0.
    void set_width(float w);
    void set_height(float h);
    void set_position(float x, float y);

    bool IsPending() const { return pending; }
    System::Ref<ZorvoEngine::GameObject> Child() const { return child; }
    System::Ref<ZorvoEngine::UI::Image> ChildImage() const { return childImage; }
};
} // namespace Game
