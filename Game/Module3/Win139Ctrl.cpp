#include "Game/Module3/Win139Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/GameUi.h"

#include <utility>

namespace Game
{
GAME_DEFINE_SEAM(Win139Ctrl)

void Win139Ctrl::Open(const System::Ref<System::String>& spriteName, float x, float y, float z, int32_t keep, float seconds,
                      std::function<void()> done)
{
    ISpriteSource* sprites = GetSpriteSource();
    iconSprite = sprites ? sprites->GetSprite(spriteName) : nullptr;
    startPos[0] = x;
    startPos[1] = y;
    startPos[2] = z;
    keepTarget = keep;
    duration = seconds;
    onDone = std::move(done);
    UIManager::Open(kWindowId);
}

void Win139Ctrl::ShowImage(const System::Ref<System::String>& sprite, int32_t value, float x, float y, float z, float)
{
    RecordCall("Win139Ctrl", "ShowImage", sprite, value);
    Open(sprite, x, y, z, 0, 1.0f, nullptr);
}

void Win139Ctrl::TakeDone()
{
    std::function<void()> done = std::move(onDone);
    onDone = nullptr;
    if (done)
        done();
}
} // namespace Game
