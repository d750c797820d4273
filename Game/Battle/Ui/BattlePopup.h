#pragma once
// The battle window's pooled popup: a unit popup (one or two lines, an icon for two kinds) that grows,
// rises and fades over a unit; a banner flying in from the right and out to the left; a title
// sliding in with an effect. Every duration is scaled by the battle flow's speed. At the end of its
// presentation the popup deactivates and hands itself back to the battle window.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Tweening
{
class Sequence;
}

namespace Game
{
// One unit popup: its kind (0-17) and its two given lines.
struct PopupEntry
{
    uint8_t kind = 0;
    System::Ref<System::String> mainText;
    System::Ref<System::String> subText;
};

// The references the prefab sets.
#define GAME_BATTLE_POPUP_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, body, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, mainText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, subText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)

class BattlePopup final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(BattlePopup, GameBehaviour)

public:
    // Sprite names of the kinds' icons, the banner strip and the title picture; the suffix of kind 7.
    static constexpr const char* kKind4Icon = "battle_popup_icon_a";
    static constexpr const char* kKind5Icon = "battle_popup_icon_b";
    static constexpr const char* kBannerStrip = "battle_banner_strip";
    static constexpr const char* kTitlePicture = "battle_title_picture";
    static constexpr const char16_t* kKind7Suffix = u" !";

    ZORVO_DECLARE_FIELDS(GAME_BATTLE_POPUP_FIELDS)
    System::Ref<ZorvoEngine::Transform> target;
    System::Ref<Tweening::Sequence> sequence;

    // Over the target (its canvas point); the height the popup takes for stacking.
    float ShowAt(const System::Ref<ZorvoEngine::Transform>& at, const PopupEntry& entry, float offset);
    float Setup(uint8_t kind, const System::Ref<System::String>& main, const System::Ref<System::String>& sub,
                ZorvoEngine::Vector3 position, float offset);
    static System::Ref<System::String> KindText(uint8_t kind, const System::Ref<System::String>& given);
    static System::Ref<System::String> KindSubText(uint8_t kind, const System::Ref<System::String>& given);
    static ZorvoEngine::Color KindColor(uint8_t kind);
    // The height a kind's layout reports (22.5 or 45).
    static float KindHeight(uint8_t kind);
    void SetKindIcon(uint8_t kind);
    // The share (0-1) of a rise of fullRise units that the body may make before it would pass under
    // a control of a window in front of the battle.
    static float RiseShare(const System::Ref<ZorvoEngine::RectTransform>& bodyRect, float fullRise);
    float Play(const System::Ref<System::String>& main, const System::Ref<System::String>& sub, uint8_t kind,
               ZorvoEngine::Vector3 position, ZorvoEngine::Color colour, float offset);
    System::Ref<Tweening::Sequence> ShowBanner(const System::Ref<System::String>& text);
    void ShowTitle(const System::Ref<System::String>& text);
    void Follow();
    void OnSequenceEnd();
    void OnSpawn() override { OnTakenFromPool(); }
    void OnDespawn() override { OnReturnedToPool(); }
    void OnTakenFromPool();
    void OnReturnedToPool();
};
} // namespace Game
