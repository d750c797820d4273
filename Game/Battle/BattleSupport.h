#pragma once
// The battle's helpers: the battle tween forwarder (one sequence of staged actions that may wait
// for a window), the battle log (texts and unit records of the fight), and the battle stage (the
// root object at the camera base with one anchor per side and place).

#include "Game/Foundation/Hook.h"
#include "Game/Battle/BattleRecords.h"
#include "Game/Battle/ModelComponentCache.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
}

namespace Game
{
struct BattleAction;

// The action sequence player the battle tween forwards to, and the event scripts' player of their
// staged actions. The effect sequences sit above both, so they install the factory at start-up
// (Game/Battle/Fx, InstallBattleFx).
class IBattleSequencePlayer
{
public:
    virtual ~IBattleSequencePlayer() = default;
    virtual bool HasSequence() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Play(const BattleAction& step) = 0;
    // Intervals of stillness at the sequence's start or end; callbacks run at its end (or when it
    // is flushed); Flush forgets the sequence, runs the callbacks and applies every step's end
    // state. A player without these does nothing for them.
    virtual void PrependInterval(float seconds) { (void)seconds; }
    virtual void AppendInterval(float seconds) { (void)seconds; }
    virtual void EnqueueCallback(std::function<void()> callback) { (void)callback; }
    virtual void Flush() {}
    // One step played at once in a sequence of its own.
    virtual void PlayAlone(const BattleAction& step) { (void)step; }
    // A step that opens a window with these parameters when it plays; a player without windows
    // plays the bare step.
    virtual void PlayWindowStep(const BattleAction& step, int32_t windowId, const System::Ref<System::Array<int32_t>>& params)
    {
        (void)windowId;
        (void)params;
        Play(step);
    }
    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual void Kill() = 0;
    virtual void Clear() = 0;
};

class BattleTween final : public Singleton<BattleTween>, public IEventListener<WindowEvent>
{
    ZORVO_CLASS(BattleTween, Singleton<BattleTween>)

public:
    System::Boolean windowOpened;
    int32_t awaitedWindowId;
    std::unique_ptr<IBattleSequencePlayer> player;

    using PlayerFactory = std::unique_ptr<IBattleSequencePlayer> (*)();
    // The factory of the tween's player; a tween made while none is installed has no player: it
    // holds no sequence and a step appended to it is dropped with a logged error.
    static void InstallPlayerFactory(PlayerFactory factory) { s_PlayerFactory = factory; }
    static inline Hook<std::unique_ptr<IBattleSequencePlayer>()> s_PlayerFactory{"BattleTween", "PlayerFactory"};

    // awaitedWindowId -1, the window-event listener, a new player.
    void Init() override;
    void OnRelease() override;
    bool HasSequence() const;
    bool IsPlaying() const;
    void AppendAction(const BattleAction& action);
    // A step whose action opens window windowId with a copy of params (action type 13).
    void AppendStep(const BattleAction& action, int32_t windowId, const System::Ref<System::Array<int32_t>>& params);
    void Play();
    // Starts the queued sequence with the callback at its end; with nothing queued the callback
    // runs at once.
    void PlayQueued(std::function<void()> callback);
    void Pause();
    // Kills the sequence; windowOpened false.
    void Stop();
    void Clear() { Stop(); }
    // The sequence waits for the closing of a window it opened.
    void AwaitWindow(int32_t windowId);
    void OnEvent(const WindowEvent& e) override;
    void OnWindowEvent(int32_t windowId, uint8_t action);
    // Only when a step opened a window: the sequence is killed and, while a window is awaited, the
    // navigation goes back one window.
    void Back();
    void Cancel() { Back(); }
};

class BattleLog final : public MonoSingleton<BattleLog>
{
    ZORVO_CLASS(BattleLog, MonoSingleton<BattleLog>)

public:
    System::Ref<System::List<System::Ref<System::String>>> serverTexts;
    std::vector<BattleUnitData> unitRecords;
    std::vector<BattleUnitData> extraRecords;
    System::Ref<System::String> text;
    System::Ref<System::String> caption;
    // The caption bytes of the last battle start (c0, c1, c2).
    std::array<uint8_t, 3> captionBytes;

    void Init() override;
    void AddServerText(const System::Ref<System::String>& line);
    void AddUnitRecord(const BattleUnitData& record) { unitRecords.push_back(record); }
    void AddExtraRecord(const BattleUnitData& record) { extraRecords.push_back(record); }
    void Clear();
    void OnBattleStart() {}
    void OnBattleEnd() {}
    static System::Ref<System::String> EmptyText();
    // One line of a played action (LogFightInfo): each part in use with its targets and results.
    // The line's values are kept and become text when the lines are read.
    void AddActionLine(const sFightInfo& info);
    // The played actions' lines, one per action, oldest first.
    const System::Ref<System::List<System::Ref<System::String>>>& ActionLines();
    static std::string FormatFightInfo(const sFightInfo& info);

private:
    System::Ref<System::List<System::Ref<System::String>>> actionLines;
    // The values of the lines added since the lines were last read, one line after another.
    std::vector<int64_t> pendingLineValues;
};

class BattleStage final : public System::Object
{
    ZORVO_CLASS(BattleStage, System::Object)

public:
    System::Ref<ZorvoEngine::GameObject> root;
    System::Ref<ZorvoEngine::GameObject> stage;
    System::Ref<ZorvoEngine::GameObject> anchors[2][9];
    System::Boolean loaded;
    System::Boolean arrived;

    // Loads the stage (root at the camera base, the stage and its anchors); a second load only puts
    // the stage back at its origin. It takes one frame.
    System::Ref<System::IEnumerator> CreateLoadRoutine();
    System::Ref<System::IEnumerator> CreateAdvanceRoutine();
    bool IsLoaded() const { return loaded; }
    void SetActive(bool active);
    // The scene pieces of a battle backdrop under the stage, 90 units apart along its depth, shown
    // (nothing while the stage is not loaded).
    void LineUpPieces(const std::vector<System::Ref<ZorvoEngine::GameObject>>& pieces);
    System::Ref<ZorvoEngine::GameObject> GetAnchor(uint8_t side, uint8_t slot) const;
    // The live anchor's transform (null without one), kept by the stage.
    const System::Ref<ZorvoEngine::Transform>& GetAnchorTransform(uint8_t side, uint8_t slot) const;
    // The local position of an anchor under the stage.
    static ZorvoEngine::Vector3 AnchorOffset(uint8_t side, uint8_t slot);
    // The local rotation of a side's anchors under the stage: each side faces the other.
    static ZorvoEngine::Quaternion AnchorRotation(uint8_t side);
    static bool IsCrossPlace(int32_t place);
    static bool IsModeAllowed(int32_t a, int32_t b);

private:
    TransformCache m_AnchorTransforms[2][9];
};
} // namespace Game
