#pragma once
// Stand-ins for the UI's sprite table and a character's animator: they record what was asked and
// set. The sprite table knows a set of names and installs itself for its lifetime.

#include "Game/Player/SceneRules.h"
#include "Game/Text/GameGeometry.h"
#include "Game/Text/GameSprites.h"

#include <set>
#include <string>
#include <vector>

class RecordingSprites final : public Game::ISpriteSource
{
public:
    RecordingSprites();
    ~RecordingSprites() override;
    // A sprite (an object whose text is its name) for a known name, else null.
    System::Ref<System::Object> GetSprite(const System::Ref<System::String>& name) override;
    // The name of a sprite this table handed out ("" for null).
    static std::string NameOf(const System::Ref<System::Object>& sprite);

    std::set<std::string> known;
    std::vector<std::string> asked;

private:
    Game::ISpriteSource* m_Previous;
};

class RecordingAnimator final : public Game::IAnimatorParams
{
public:
    bool IsActiveAndEnabled() override { return active; }
    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetInteger(int32_t id, int32_t value) override;
    void SetTrigger(int32_t id) override;
    void Play(const char* stateName) override;

    bool active = true;
    // One line per call: "bool <id> 1", "float <id> 2", "int <id> 3", "trigger <id>", "play <name>".
    std::vector<std::string> calls;
};

// Ground at given heights under given (x, z) points; every cast is recorded. Installs itself for
// its lifetime.
class RecordingGroundRays final : public Game::IGroundRays
{
public:
    struct Ground
    {
        float x, z, height;
    };
    RecordingGroundRays();
    ~RecordingGroundRays() override;
    bool CastDown(const ZorvoEngine::Vector3& origin, int32_t layerMask, float& hitHeight) override;
    std::vector<Hit> CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t layerMask) override;

    std::vector<Ground> ground;
    std::vector<Hit> allHits; // what every CastDownAll answers
    std::vector<ZorvoEngine::Vector3> origins;
    std::vector<int32_t> masks;

private:
    Game::IGroundRays* m_Previous;
};
