#include "Tests/Support/GameScene/RecordingSceneServices.h"

#include <sstream>

RecordingSprites::RecordingSprites() : m_Previous(Game::GetSpriteSource()) { Game::SetSpriteSource(this); }
RecordingSprites::~RecordingSprites() { Game::SetSpriteSource(m_Previous); }

System::Ref<System::Object> RecordingSprites::GetSprite(const System::Ref<System::String>& name)
{
    const std::string text = name.Get() ? name->ToUtf8() : std::string();
    asked.push_back(text);
    if (!known.count(text))
        return nullptr;
    return System::Ref<System::Object>(System::String::New(text).Get());
}

std::string RecordingSprites::NameOf(const System::Ref<System::Object>& sprite)
{
    return sprite.Get() ? static_cast<System::String*>(sprite.Get())->ToUtf8() : std::string();
}

namespace
{
std::string SceneCallLine(const char* what, int32_t id, const std::string& value)
{
    std::ostringstream line;
    line << what << ' ' << id;
    if (!value.empty())
        line << ' ' << value;
    return line.str();
}
} // namespace

void RecordingAnimator::SetBool(int32_t id, bool value) { calls.push_back(SceneCallLine("bool", id, value ? "1" : "0")); }
void RecordingAnimator::SetFloat(int32_t id, float value)
{
    std::ostringstream v;
    v << value;
    calls.push_back(SceneCallLine("float", id, v.str()));
}
void RecordingAnimator::SetInteger(int32_t id, int32_t value) { calls.push_back(SceneCallLine("int", id, std::to_string(value))); }
void RecordingAnimator::SetTrigger(int32_t id) { calls.push_back(SceneCallLine("trigger", id, "")); }
void RecordingAnimator::Play(const char* stateName) { calls.push_back(std::string("play ") + stateName); }

RecordingGroundRays::RecordingGroundRays() : m_Previous(Game::GetGroundRays()) { Game::SetGroundRays(this); }
RecordingGroundRays::~RecordingGroundRays() { Game::SetGroundRays(m_Previous); }

bool RecordingGroundRays::CastDown(const ZorvoEngine::Vector3& origin, int32_t layerMask, float& hitHeight)
{
    origins.push_back(origin);
    masks.push_back(layerMask);
    for (const Ground& g : ground)
        if (g.x == origin.x && g.z == origin.z)
        {
            hitHeight = g.height;
            return true;
        }
    return false;
}

std::vector<Game::IGroundRays::Hit> RecordingGroundRays::CastDownAll(const ZorvoEngine::Vector3& origin, float,
                                                                     int32_t layerMask)
{
    origins.push_back(origin);
    masks.push_back(layerMask);
    return allHits;
}
