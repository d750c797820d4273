// The walk driver: plays a walk file's steps in the running player as a player would (GameWalk.h).

#include "Tools/GameSample/walk/GameWalk.h"
#include "Game/Foundation/Hook.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Fx/GameTweenFxServices.h"
#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Scene/FrameRateOverlay.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Player/EntryCountListeners.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Widgets/VirtualJoystick.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Game/Network/NetManager.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/iOS/Driver.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/ZorvoDefaultAllocator.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/TapBursts.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/walk/WalkInput.h"
#include "Tools/GameSample/walk/WalkSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

class LoadedObjectQueue;

namespace GameWalk
{
using System::Ref;
using System::String;

namespace
{
// The frames a screenshot is given to be written before the walk goes on.
constexpr int32_t kShotFrames = 2;
// The frames between typing and the return key, so that the input reads what was typed first.
constexpr int32_t kTypeFrames = 2;
// The frames a lifted finger takes to reach the controls: the platform's touch is read at the start
// of the next frame, and the event system handles it in that frame's updates.
constexpr int32_t kSettleFrames = 2;
// The frames an element waited for with wait still keeps its rectangle on the screen within
// kStillPoints of where it stood at the first of them.
constexpr int32_t kStillFrames = 5;
constexpr double kStillPoints = 0.5;
constexpr int32_t kMoveSteps = 8;
// Fast taps a frame apart: each finger goes down two frames of a 60 Hz screen after the one before.
constexpr double kFastTapGap = 2.0 / 60.0;

// The ground distance of the player's character from (x, z); false while the player has none.
bool PlayerDistance(double x, double z, double& distance, std::string& where)
{
    Game::SceneActor* player = PlayerActor(where);
    if (player == nullptr)
        return false;
    const ZorvoEngine::Vector3 at = player->GetPosition();
    distance = std::hypot(double(at.x) - x, double(at.z) - z);
    char text[96];
    std::snprintf(text, sizeof text, "the player's character stands at (%.1f, %.1f)", at.x, at.z);
    where = text;
    return true;
}

// Where the player's character stands and whether the ground is under its feet: a ray down from
// above it meets a collider of the scene (not its own body) at its feet; what says so for the log.
bool PlayerOnGround(ZorvoEngine::Vector3& at, std::string& what)
{
    Game::SceneActor* player = PlayerActor(what);
    if (player == nullptr)
        return false;
    at = player->GetPosition();
    const Ref<ZorvoEngine::GameObject> own = player->GetModelGameObject();
    const auto hits = ZorvoEngine::Physics::RaycastAll(ZorvoEngine::Ray::Make(at + ZorvoEngine::Vector3{0, 3, 0}, ZorvoEngine::Vector3{0, -1, 0}));
    float ground = -1e9f;
    for (int32_t i = 0; hits.Get() != nullptr && i < hits->GetLength(); ++i)
    {
        const ZorvoEngine::RaycastHit& hit = (*hits)[i];
        const Ref<ZorvoEngine::Collider> collider = hit.get_collider();
        if (!Alive(collider.Get()) || collider->get_isTrigger() || (Alive(own.Get()) && collider->get_gameObject().Get() == own.Get()))
            continue;
        if (hit.get_point().y <= at.y + 0.5f)
            ground = std::max(ground, hit.get_point().y);
    }
    char text[128];
    if (ground < -1e8f)
        std::snprintf(text, sizeof text, "no ground under the player's character at (%.1f, %.2f, %.1f)", at.x, at.y, at.z);
    else
        std::snprintf(text, sizeof text, "the player's character stands at (%.1f, %.2f, %.1f), the ground under it at %.2f", at.x, at.y, at.z, ground);
    what = text;
    return ground > -1e8f && std::fabs(at.y - ground) <= 0.3f;
}

// The standing actions' reading of a frame: where the character and the main camera are, and whether
// the character is on the ground. Still means the character within a hundredth of a unit of where it
// was, and the camera, which eases to its place, within a twentieth (a pixel or two at most).
struct Standing
{
    ZorvoEngine::Vector3 at{}, eye{};
    bool grounded = false;
    std::string what;

    static constexpr float kCharacterStill = 0.01f, kCameraStill = 0.05f;
    static Standing Now()
    {
        Standing s;
        s.grounded = PlayerOnGround(s.at, s.what);
        const Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
        if (Alive(camera.Get()))
            s.eye = camera->get_transform()->get_position();
        return s;
    }
    float Moved(const ZorvoEngine::Vector3& from) const { return (at - from).get_length(); }
    float Looked(const ZorvoEngine::Vector3& from) const { return (eye - from).get_length(); }
    bool StillSince(const ZorvoEngine::Vector3& standAt, const ZorvoEngine::Vector3& eyeAt) const
    {
        return Moved(standAt) <= kCharacterStill && Looked(eyeAt) <= kCameraStill;
    }
};

// Whether an effect of the kind and id plays in view with particles alive: its instance shown where
// the main camera puts it on the screen and one of its particle systems holding particles. what says
// how many effects of it play and how many of those are on the screen, for the log.
bool EffectPlaying(int32_t kind, int32_t id, std::string& what)
{
    int32_t playing = 0, inView = 0;
    bool live = false;
    if (Game::EffectManager::HasInstance())
        for (const Ref<Game::EffectData>& effect : Game::EffectManager::ActiveEffects())
        {
            if (!effect || !effect->IsLive() || effect->kind != kind || effect->effectId != id || !Alive(effect->instance.Get()) ||
                !effect->instance->get_activeInHierarchy())
                continue;
            ++playing;
            ios::Point point{};
            std::string why;
            if (!ScenePoint(effect->instance->get_transform()->get_position(), point, why))
                continue;
            ++inView;
            if (effect->particleSystems.Get() == nullptr)
                continue;
            ::ParticleSystem::SyncJobs();
            for (const Ref<ZorvoEngine::ParticleSystem>& system : *effect->particleSystems)
                if (Alive(system.Get()))
                    if (auto* native = static_cast<::ParticleSystem*>(GetCachedNativePointer(system.Get())); native != nullptr)
                        live = live || native->GetParticleCount() > 0;
        }
    what = std::to_string(playing) + " of them playing, " + std::to_string(inView) + " on the screen";
    return live;
}

class Walker
{
public:
    WalkList walk;
    RunOptions options;
    std::filesystem::path shotFolder;
    int32_t lastStep = 0;

    static Walker& Instance()
    {
        static Walker walker;
        return walker;
    }

    // One frame of the walk; false once it has ended.
    bool Frame();

private:
    enum class Result
    {
        Waiting,
        Done,
        Failed,
    };
    Result Run(const WalkAction& a);
    void Begin(const WalkAction& a);
    bool TimedOut(const WalkAction& a) const { return Now() - m_Started > a.within; }
    static double Now() { return ios::ActiveDriver().Now(); }
    // The action goes on to its next phase, counting its frames from there.
    Result EnterPhase(int32_t phase)
    {
        m_Phase = phase;
        m_Frames = 0;
        return Result::Waiting;
    }
    void End(bool failed);
    std::string Where(const WalkAction& a) const
    {
        return "in step " + walk.steps[size_t(m_Step)].name + ", line " + std::to_string(a.line) + ": " + a.source;
    }

    size_t m_Step = 0, m_Action = 0;
    bool m_Begun = false, m_StepLogged = false, m_Ended = false;
    int32_t m_Phase = 0, m_Frames = 0;
    int32_t m_HarnessRequests = 0;
    int32_t m_Taps = 0;
    ios::Point m_TapPoint{};
    // When the first and the last finger of a tap's taps went down, on the platform's clock.
    double m_FirstTap = 0, m_LastTap = 0;
    double m_Started = 0;
    std::vector<uint32_t> m_ReplyMark;
    // Why the action is not done yet (or failed); what its log line adds once done.
    std::string m_Why, m_Note;
    Finger m_Finger;
    ios::Point m_MoveFrom{}, m_MoveTo{};
    ZorvoEngine::Vector3 m_StandAt{}, m_EyeAt{};
    double m_StillSince = 0;
    // Where the element of a wait still stood when it was first seen at rest, and the frames since.
    ios::Point m_RestLow{}, m_RestHigh{};
    int32_t m_RestFrames = 0;
    // The texts keep actions noted down, by their names.
    std::map<std::string, std::string> m_Kept;
};

void Walker::Begin(const WalkAction& a)
{
    m_Begun = true;
    m_Phase = 0;
    m_Frames = 0;
    m_Started = Now();
    m_RestFrames = 0;
    m_Why.clear();
    m_Note.clear();
    // A reply waited for counts from the start of the action before the wait.
    const bool wait = a.action == Action::WaitReply || a.action == Action::WaitWindow || a.action == Action::WaitClosed ||
                      a.action == Action::WaitText || a.action == Action::WaitShown || a.action == Action::WaitHidden ||
                      a.action == Action::WaitFrames || a.action == Action::WaitSeconds || a.action == Action::WaitNear ||
                      a.action == Action::WaitAway || a.action == Action::WaitEffect || a.action == Action::WaitStill;
    if (!wait || m_ReplyMark.empty())
        m_ReplyMark = ReplyCounter::Instance().counts;
}

Walker::Result Walker::Run(const WalkAction& a)
{
    ++m_Frames;
    switch (a.action)
    {
    case Action::Tap:
    case Action::Press:
    case Action::Type:
    case Action::TapAt:
    case Action::PressAt:
    {
        const bool at = a.action == Action::TapAt || a.action == Action::PressAt;
        const bool press = a.action == Action::Press || a.action == Action::PressAt;
        const bool tap = a.action == Action::Tap || a.action == Action::TapAt;
        if (m_Phase == 0 && at)
        {
            // A point of the screen, whatever lies there: a person's tap beside the controls.
            double width = 0, height = 0;
            const ios::Point p{a.point[0], a.point[1]};
            if (m_Finger.IsDown())
                m_Why = "a finger is down already (release it first)";
            else if (!KeyWindowSize(width, height) || p.x < 0 || p.y < 0 || p.x > width || p.y > height)
                m_Why = "the point lies off the screen";
            else if (!m_Finger.Down(p))
                m_Why = "nothing on the screen takes the touch";
            else
            {
                m_TapPoint = p;
                m_Taps = 0;
                m_FirstTap = m_LastTap = Now();
                return EnterPhase(press ? 6 : 1);
            }
            return Result::Failed;
        }
        if (m_Phase == 0)
        {
            if (m_Finger.IsDown())
            {
                m_Why = "a finger is down already (release it first)";
                return Result::Failed;
            }
            const Lookup found = Find(a.path);
            ios::Point p;
            std::string why = found.why;
            const bool reachable = found.element && TakesInput(found.element) && ScreenPoint(found.element, p, why) &&
                                   !Covered(found.element, p, why);
            if (found.element && !TakesInput(found.element))
                why = Quoted(a.path.text) + " takes no input";
            else if (reachable && !m_Finger.MayTapAgain(p))
                return Result::Waiting;
            else if (reachable && m_Finger.Down(p))
            {
                char at[64];
                std::snprintf(at, sizeof at, " at (%.0f, %.0f)", p.x, p.y);
                m_Note = at;
                m_TapPoint = p;
                m_Taps = 0;
                m_FirstTap = m_LastTap = Now();
                return EnterPhase(press ? 6 : 1);
            }
            else if (found.element && why.empty())
                why = "nothing on the screen takes the touch";
            if (TimedOut(a))
            {
                m_Why = why;
                return Result::Failed;
            }
            return Result::Waiting;
        }
        if (m_Phase == 7)
        {
            // The next of fast taps, on the same place whatever lies there now: in the next frame,
            // or at its time on the platform's clock counted from the first.
            const double due = m_FirstTap + (a.every > 0 ? a.every : kFastTapGap) * m_Taps;
            if (a.every > 0 && Now() < due)
                return Result::Waiting;
            // Its time is its own, however late a slow frame lets it go down.
            m_Finger.Down(m_TapPoint, due);
            m_LastTap = std::min(due, Now());
            m_Phase = 1;
            return Result::Waiting;
        }
        if (m_Phase == 1)
        {
            m_Finger.Up();
            if (tap && ++m_Taps < a.first)
            {
                m_Phase = 7;
                return Result::Waiting;
            }
            if (a.first > 1)
                m_Note += ", " + std::to_string(a.first) + " times";
            if (a.first > 1 && a.every > 0)
            {
                char pace[96];
                std::snprintf(pace, sizeof pace, " %.0f ms apart (%.0f ms from the first to the last)", a.every * 1000,
                              (m_LastTap - m_FirstTap) * 1000);
                m_Note += pace;
            }
            m_Phase = tap ? 5 : 2;
            m_Started = Now();
            m_Frames = 0;
            return Result::Waiting;
        }
        // A tap ends once the lifted finger has reached the controls, and the next touch is one of
        // its own.
        if (m_Phase == 5 || m_Phase == 6)
            return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
        // Typing: the input opens the keyboard; its text is deleted, the new one typed and, a
        // moment later, return pressed.
        if (m_Phase == 2)
        {
            ios::TextInput* field = ios::FirstResponder();
            if (field == nullptr)
            {
                if (TimedOut(a))
                {
                    m_Why = "the input opened no keyboard";
                    return Result::Failed;
                }
                return Result::Waiting;
            }
            Finger::Backspace(CharacterCount(field->text));
            Finger::Type(a.kept.empty() ? a.text : m_Kept[a.kept]);
            return EnterPhase(3);
        }
        if (m_Phase == 3 && m_Frames >= kTypeFrames)
        {
            Finger::Return();
            return EnterPhase(4);
        }
        if (m_Phase == 4 && m_Frames >= kTypeFrames)
        {
            const Lookup found = Find(a.path);
            std::string text;
            // What a masked input holds (a password) stays out of the log.
            if (found.element && !IsMaskedInput(found.element) && TextOf(found.element, text))
                m_Note += ", now " + Quoted(text);
            return Result::Done;
        }
        return Result::Waiting;
    }
    case Action::Key:
    {
        // The keys go to the keyboard an input opened, once it shows; the input reads them a moment
        // later.
        if (m_Phase == 0)
        {
            if (ios::FirstResponder() == nullptr)
            {
                m_Why = "no keyboard is open (tap an input first)";
                return TimedOut(a) ? Result::Failed : Result::Waiting;
            }
            if (!a.text.empty())
                Finger::Type(a.text);
            else
                for (int32_t i = 0; i < a.first; ++i)
                    Finger::Key(a.key, a.shift);
            return EnterPhase(1);
        }
        if (m_Frames < kTypeFrames)
            return Result::Waiting;
        if (const ios::TextInput* input = ios::FirstResponder(); input != nullptr && !input->secureTextEntry)
            m_Note = ", the keyboard holds " + Quoted(input->text);
        return Result::Done;
    }
    case Action::TapScene:
    case Action::TapCharacter:
    {
        if (m_Phase == 0)
        {
            if (m_Finger.IsDown())
            {
                m_Why = "a finger is down already (release it first)";
                return Result::Failed;
            }
            ZorvoEngine::Vector3 aim{float(a.point[0]), float(a.point[1]), float(a.point[2])};
            if (a.action == Action::TapCharacter)
            {
                Game::SceneActor* player = PlayerActor(m_Why);
                if (player == nullptr)
                    return Result::Failed;
                aim = player->GetPosition() + ZorvoEngine::Vector3{0, 1, 0};
            }
            ios::Point p;
            if (!ScenePoint(aim, p, m_Why))
                return Result::Failed;
            if (!m_Finger.MayTapAgain(p))
                return Result::Waiting;
            if (!m_Finger.Down(p))
            {
                m_Why = "nothing on the screen takes the touch";
                return Result::Failed;
            }
            char at[64];
            std::snprintf(at, sizeof at, " at (%.0f, %.0f)", p.x, p.y);
            m_Note = at;
            return EnterPhase(1);
        }
        if (m_Phase == 1)
        {
            m_Finger.Up();
            return EnterPhase(2);
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    }
    case Action::WaitNear:
    case Action::WaitAway:
    {
        double distance = 0;
        std::string where;
        if (PlayerDistance(a.point[0], a.point[1], distance, where) &&
            (a.action == Action::WaitNear ? distance <= a.point[2] : distance > a.point[2]))
        {
            m_Note = ", " + where;
            return Result::Done;
        }
        m_Why = where;
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitStanding:
    {
        // As check standing, but a move starts the count again instead of failing, until the time-out.
        const Standing now = Standing::Now();
        if (m_Phase != 1 || !now.grounded || !now.StillSince(m_StandAt, m_EyeAt))
        {
            m_StandAt = now.at;
            m_EyeAt = now.eye;
            m_StillSince = Now();
            m_Phase = now.grounded ? 1 : 0;
            m_Why = now.grounded ? "the character or the camera still moves; " + now.what : now.what;
        }
        else if (Now() - m_StillSince >= a.seconds)
        {
            m_Note = ", " + now.what;
            return Result::Done;
        }
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::CheckStanding:
    {
        // The character on the ground at the start, and it and the camera where they were at every
        // frame until the time is up.
        const Standing now = Standing::Now();
        if (m_Phase == 0)
        {
            if (!now.grounded)
            {
                m_Why = now.what;
                return Result::Failed;
            }
            m_StandAt = now.at;
            m_EyeAt = now.eye;
            m_Note = ", " + now.what;
            return EnterPhase(1);
        }
        if (!now.StillSince(m_StandAt, m_EyeAt))
        {
            char text[160];
            std::snprintf(text, sizeof text, "the character moved by %.3f and the camera by %.3f; %s", now.Moved(m_StandAt),
                          now.Looked(m_EyeAt), now.what.c_str());
            m_Why = text;
            return Result::Failed;
        }
        return Now() - m_Started >= a.seconds ? Result::Done : Result::Waiting;
    }
    case Action::WaitEffect:
    {
        std::string what;
        if (EffectPlaying(a.first, a.second, what))
        {
            m_Note = ", " + what;
            return Result::Done;
        }
        m_Why = "no effect " + std::to_string(a.first) + " " + std::to_string(a.second) + " shows particles, " + what;
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::Open:
        // A window not loaded yet is opened once its load has ended, as after a tap on a control:
        // the next action starts from the window the navigation took the player to.
        if (m_Phase == 0)
        {
            // Each action is a person's own, as a tap is, whatever the walk did before it in the frame.
            NoteNavigation();
            Game::Ui::UIManager::EndAction();
            Game::UIManager::Navigate(a.first, a.parameters);
            m_Phase = 1;
        }
        if (Game::Ui::UIManager::Instance()->IsLoading(a.first))
        {
            m_Why = "window " + std::to_string(a.first) + " is still loading";
            return Now() - m_Started > kDefaultWithin ? Result::Failed : Result::Waiting;
        }
        return Result::Done;
    case Action::Back:
        NoteNavigation();
        Game::Ui::UIManager::EndAction();
        Game::UIManager::Back();
        Game::Ui::UIManager::EndAction();
        return Result::Done;
    case Action::Move:
    case Action::MoveBy:
    {
        // The finger slides in kMoveSteps steps, one a frame, then rests on the element (or where
        // the offset takes it).
        if (m_Phase == 0)
        {
            if (!m_Finger.IsDown())
            {
                m_Why = "no finger is down";
                return Result::Failed;
            }
            if (a.action == Action::MoveBy)
            {
                m_MoveFrom = m_Finger.At();
                m_MoveTo = ios::Point{m_MoveFrom.x + a.point[0], m_MoveFrom.y + a.point[1]};
                char at[64];
                std::snprintf(at, sizeof at, " to (%.0f, %.0f)", m_MoveTo.x, m_MoveTo.y);
                m_Note = at;
                return EnterPhase(1);
            }
            const Lookup found = Find(a.path);
            std::string why = found.why;
            if (found.element && ScreenPoint(found.element, m_MoveTo, why))
            {
                m_MoveFrom = m_Finger.At();
                char at[64];
                std::snprintf(at, sizeof at, " to (%.0f, %.0f)", m_MoveTo.x, m_MoveTo.y);
                m_Note = at;
                return EnterPhase(1);
            }
            if (TimedOut(a))
            {
                m_Why = why;
                return Result::Failed;
            }
            return Result::Waiting;
        }
        if (m_Phase == 1)
        {
            const double t = std::min(1.0, double(m_Frames) / kMoveSteps);
            m_Finger.MoveTo(ios::Point{m_MoveFrom.x + (m_MoveTo.x - m_MoveFrom.x) * t, m_MoveFrom.y + (m_MoveTo.y - m_MoveFrom.y) * t});
            if (t < 1.0)
                return Result::Waiting;
            return EnterPhase(2);
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    }
    case Action::Release:
        if (m_Phase == 0)
        {
            if (!m_Finger.IsDown())
            {
                m_Why = "no finger is down";
                return Result::Failed;
            }
            m_Finger.Up();
            m_Phase = 1;
            m_Frames = 0;
        }
        return m_Frames >= kSettleFrames ? Result::Done : Result::Waiting;
    case Action::WaitWindow:
    case Action::CheckWindow:
    {
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(a.first);
        const bool shown = Game::UIManager::IsShown(a.first);
        bool whole = shown;
        if (a.action == Action::WaitWindow && shown && Alive(window.Get()))
            whole = window->CachedTransform()->get_localScale().x >= 0.999f;
        if (whole)
            return Result::Done;
        m_Why = "window " + std::to_string(a.first) + (shown ? " is still growing" : Alive(window.Get()) ? " is not shown" : " is not loaded");
        return a.action == Action::CheckWindow || TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitClosed:
        if (!Game::UIManager::IsShown(a.first))
            return Result::Done;
        m_Why = "window " + std::to_string(a.first) + " is still shown";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    case Action::WaitReply:
    {
        const size_t key = ReplyCounter::Key(a.first, a.second);
        if (ReplyCounter::Instance().counts[key] > m_ReplyMark[key])
            return Result::Done;
        m_Why = "no reply (" + std::to_string(a.first) + "," + std::to_string(a.second) + ") came";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::WaitText:
    case Action::CheckText:
    case Action::CheckContains:
    {
        if (std::string text; TextAt(a.path, text, m_Why))
        {
            if (a.action == Action::CheckContains ? text.find(a.text) != std::string::npos : text == a.text)
                return Result::Done;
            m_Why = "the text is " + Quoted(text);
        }
        return a.action == Action::WaitText && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::WaitShown:
    case Action::CheckShown:
    {
        const Lookup found = Find(a.path);
        if (found.element)
            return Result::Done;
        m_Why = found.why;
        return a.action == Action::WaitShown && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::WaitHidden:
    case Action::CheckHidden:
    {
        const Lookup found = Find(a.path);
        if (found.shown.empty())
            return Result::Done;
        m_Why = std::to_string(found.shown.size()) + " shown";
        return a.action == Action::WaitHidden && !TimedOut(a) ? Result::Waiting : Result::Failed;
    }
    case Action::WaitStill:
    {
        // A tween, a scroll's easing back or a pop-in has come to rest: the element's rectangle has
        // a size on the screen (a cell that waits to grow from nothing has none) and has kept within
        // kStillPoints of one place for kStillFrames frames.
        const Lookup found = Find(a.path);
        ios::Point low, high;
        std::string why = found.why;
        if (found.element && ScreenRect(found.element, low, high, why))
        {
            const auto near = [](const ios::Point& p, const ios::Point& q) {
                return std::abs(p.x - q.x) <= kStillPoints && std::abs(p.y - q.y) <= kStillPoints;
            };
            if (high.x - low.x < 1 || high.y - low.y < 1)
            {
                why = "it has no size on the screen";
                m_RestFrames = 0;
            }
            else if (m_RestFrames > 0 && near(low, m_RestLow) && near(high, m_RestHigh))
            {
                if (++m_RestFrames > kStillFrames)
                    return Result::Done;
                why = "it is still moving";
            }
            else
            {
                m_RestLow = low, m_RestHigh = high;
                m_RestFrames = 1;
                why = "it is still moving";
            }
        }
        else
            m_RestFrames = 0;
        m_Why = why;
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    case Action::CheckCount:
    {
        const Lookup found = Find(a.path);
        if (int32_t(found.shown.size()) == a.first)
            return Result::Done;
        m_Why = std::to_string(found.shown.size()) + " shown";
        return Result::Failed;
    }
    case Action::CheckCovered:
    {
        const Lookup found = Find(a.path);
        ios::Point p;
        std::string why = found.why;
        if (found.element && ScreenPoint(found.element, p, why))
        {
            if (Covered(found.element, p, why))
            {
                m_Note = ": " + why;
                return Result::Done;
            }
            why = "a touch on it reaches it";
        }
        m_Why = why;
        return Result::Failed;
    }
    case Action::WaitFrames: return m_Frames >= a.first ? Result::Done : Result::Waiting;
    case Action::CheckHooks:
    {
        // A hook the composition left empty is a feature that does nothing when its call comes. The
        // registries made on their first use are made here, so that an untouched one is checked too.
        Game::GetEntryCountHooks();
        Game::GameUtil::GetUnitMarkerHooks();
        Game::GameUtil::GetRewardDisplayHooks();
        Game::GetJoystickHooks();
        Game::GetLoginStageWindows();
        Game::HomeSceneManager::Battle();
        Game::GameTweenFxServices::GetLinks();
        Game::FrameRateOverlay::Installed();
        Game::BattleUnitView::ModelAnimator();
        Game::GetBadgeSources();
        const std::vector<std::string> empty = Game::HookList::Empty();
        if (empty.empty())
        {
            m_Note = " (" + std::to_string(Game::HookList::All().size()) + " hooks)";
            return Result::Done;
        }
        m_Why = "not installed:";
        for (const std::string& name : empty)
            m_Why += " " + name;
        return Result::Failed;
    }
    case Action::CountObjects:
    {
        // The message ring's slots keep their payload arrays from message to message, so the
        // managed objects grow until every slot has held a message; the count says how many. The
        // allocators' block caches keep freed large blocks resident up to their bound: the count says
        // how much they hold, so that a reader of the resident memory can tell the two apart.
        int32_t payloads = 0;
        if (const Game::NetMessageQueue* queue = Game::NetManager::Queue())
            for (const Game::NetMessage& slot : queue->slots)
                payloads += slot.Payload.Data ? 1 : 0;
        size_t cached = 0;
        MemoryManager& memory = GetMemoryManager();
        for (int i = 0; i < memory.GetAllocatorCount(); ++i)
            if (auto* allocator = dynamic_cast<ZorvoDefaultAllocator<LowLevelAllocator>*>(memory.GetAllocator(i)))
                cached += allocator->GetCachedBytes();
        m_Note = " (" + std::to_string(GetRegisteredObjectCount()) + " engine objects, " +
                 std::to_string(System::RuntimeLiveObjectCount()) + " managed objects, " + std::to_string(payloads) +
                 " of them the message ring's payloads; " + std::to_string(cached / 1024) +
                 " KB kept in the allocators' block caches)";
        return Result::Done;
    }
    case Action::WaitSeconds: return Now() - m_Started >= a.seconds ? Result::Done : Result::Waiting;
    case Action::Shot:
        if (m_Phase == 0)
        {
            SaveScreen(shotFolder / a.text);
            return EnterPhase(1);
        }
        return m_Frames >= kShotFrames ? Result::Done : Result::Waiting;
    case Action::Keep:
    {
        // The rest of the line after the text before, noted down; the log does not show it.
        std::string text;
        if (!TextAt(a.path, text, m_Why))
            return Result::Failed;
        if (const size_t at = text.find(a.text); at == std::string::npos)
            m_Why = "the text does not hold " + Quoted(a.text);
        else
        {
            std::string value = text.substr(at + a.text.size());
            value = value.substr(0, value.find('\n'));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
                value.pop_back();
            if (value.empty())
                m_Why = "nothing follows " + Quoted(a.text);
            else
            {
                m_Kept[a.kept] = value;
                m_Note = " (" + std::to_string(CharacterCount(value)) + " characters)";
                return Result::Done;
            }
        }
        return Result::Failed;
    }
    case Action::Harness:
    {
        // What runs the player reads the request from the log and answers with a file of the
        // request's number in the folder the player runs in once it has done it.
        if (m_Phase == 0)
        {
            ++m_HarnessRequests;
            LogString("Walk: harness request " + std::to_string(m_HarnessRequests) + ": " + a.text);
            std::fflush(stdout);
            m_Phase = 1;
        }
        std::error_code ec;
        if (std::filesystem::exists(shotFolder / ("harness-" + std::to_string(m_HarnessRequests) + ".done"), ec))
            return Result::Done;
        m_Why = "the harness did not answer the request";
        return TimedOut(a) ? Result::Failed : Result::Waiting;
    }
    }
    return Result::Failed;
}

void Walker::End(bool failed)
{
    m_Ended = true;
    m_Finger.Up();
    LogStoredSocialState();
    if (failed)
        EngineSetQuitStatus(1);
    if (!options.stay)
        ZorvoEngine::Application::Quit();
}

bool Walker::Frame()
{
    if (m_Ended)
        return false;
    ReplyCounter::Instance().Wrap();
    // Several actions may end in one frame; a wait that is not over ends the frame.
    for (int32_t guard = 0; guard < 1000; ++guard)
    {
        const WalkStep& step = walk.steps[m_Step];
        if (!m_StepLogged)
        {
            LogString("Walk: step " + step.name);
            m_StepLogged = true;
        }
        const WalkAction& a = step.actions[m_Action];
        if (!m_Begun)
            Begin(a);
        const Result result = Run(a);
        if (result == Result::Waiting)
            return true;
        if (result == Result::Failed)
        {
            LogString("Walk: FAILED " + Where(a) + ": " + m_Why);
            End(true);
            return false;
        }
        LogString("Walk: " + step.name + ": " + a.source + m_Note);
        m_Begun = false;
        if (++m_Action < step.actions.size())
            continue;
        m_Action = 0;
        m_StepLogged = false;
        if (int32_t(m_Step) == lastStep)
        {
            LogString(lastStep + 1 == int32_t(walk.steps.size()) ? "Walk: done, " + std::to_string(walk.steps.size()) + " steps"
                                                                  : "Walk: stopped after step " + step.name);
            End(false);
            return false;
        }
        ++m_Step;
        // The next step starts in the next frame.
        return true;
    }
    return true;
}
} // namespace

// The behaviour that plays the walk, one frame each update.
class GameWalkDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GameWalkDriver, ZorvoEngine::MonoBehaviour)

    void Update() { Walker::Instance().Frame(); }
};

ZORVO_DEFINE_CLASS_IN(GameWalkDriver, "Assembly-CSharp.dll", "GameWalk", "GameWalkDriver")
{
    ZORVO_METHOD(Update)
}

namespace
{
// The first scene in place: the driver's object is made, kept across scene loads.
void StartDriver(int, LoadedObjectQueue*, int)
{
    StartDriverOnce("GameWalk", {}, [](const Ref<ZorvoEngine::GameObject>& object) { object->AddComponent<GameWalkDriver>(); });
}
} // namespace

bool Install(const RunOptions& options, std::string& error)
{
    std::ifstream in(options.file, std::ios::binary);
    if (!in)
    {
        error = options.file + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Walker& walker = Walker::Instance();
    if (!ParseWalk(text.str(), std::filesystem::path(options.file).filename().string(), walker.walk, error))
        return false;
    walker.lastStep = int32_t(walker.walk.steps.size()) - 1;
    if (!options.until.empty())
    {
        walker.lastStep = walker.walk.Find(options.until);
        if (walker.lastStep < 0)
        {
            error = options.file + ": there is no step " + Quoted(options.until);
            return false;
        }
    }
    walker.options = options;
    std::error_code ec;
    walker.shotFolder = std::filesystem::current_path(ec);
    GameWalkDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartDriver);
    return true;
}
} // namespace GameWalk
