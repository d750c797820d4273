#pragma once
// Eleven numbered model slots on the global root for windows and scene features that show a
// character model in a place of their own. A slot's holder object and its model are made once and
// reused; loads into one slot run one at a time (a request arriving meanwhile is parked, the latest
// wins, and starts when the running load ends). Every operation is static and ignores an invalid
// index; the ones that work on the loaded model also ignore a slot that is not in use.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Hook.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Material;
class Transform;
} // namespace ZorvoEngine

namespace Game
{
class ActorAvatar;
class ActorModel;
class EffectDisplayInfo;

class GameObjectPool final : public GameBehaviour
{
    ZORVO_CLASS(GameObjectPool, GameBehaviour)

public:
    static constexpr int32_t kCount = 11;
    static constexpr const char* kEntryPrefix = "PoolEntry";
    static constexpr int32_t kEntryLayer = 5;
    static constexpr const char16_t* kColourProperty = u"_Color";
    static constexpr const char16_t* kTintProperty = u"_TintColor";
    static constexpr const char16_t* kTintStrengthProperty = u"_TintStrength";
    static constexpr const char16_t* kOutlineColourProperty = u"_OutlineColor";
    static constexpr const char16_t* kOutlineWidthProperty = u"_Outline";
    // Written into the appearance data's value before a spawn routine loads it.
    static constexpr int32_t kSpawnValue = 5;

    struct Entry
    {
        bool loading = false;
        bool inUse = false;
        bool busy = false;
        bool created = false;
        System::Ref<ZorvoEngine::Transform> parent;
        bool hidden = false;
        System::Ref<ZorvoEngine::GameObject> holder;
        System::Ref<ZorvoEngine::Material> material;
        System::Ref<ActorModel> model;
        // The place that last asked for the slot and how many times a new place took it when it
        // was idle: a spawn that is still waiting once another place took the slot leaves it alone.
        System::Ref<ZorvoEngine::Transform> askedBy;
        uint32_t takeovers = 0;
        // Whether its model showed at the last HandOnComingToShow.
        bool shownLast = false;
    };
    struct PendingLoad
    {
        bool set = false;
        System::Ref<ZorvoEngine::Transform> parent;
        System::Ref<EffectDisplayInfo> data;
        void Set(const System::Ref<ZorvoEngine::Transform>& p, const System::Ref<EffectDisplayInfo>& d);
        void Clear();
        void Start(int32_t index);
    };
    using SpawnCallback = std::function<void(int32_t index, const System::Ref<ZorvoEngine::GameObject>& holder)>;

    std::vector<Entry> entries;
    std::vector<PendingLoad> pending;

    // The pool on the global root, made on first use (and again after it was destroyed).
    static GameObjectPool* Instance();
    static bool IsValid(int32_t index);
    // Null for an invalid index.
    static Entry* GetEntry(int32_t index);
    static PendingLoad* GetPending(int32_t index);

    // The caller starts it with CoroutineMgr::Start. A missing data or an invalid index ends it at once.
    static System::Ref<System::IEnumerator> CreateSpawnRoutine(int32_t index, System::Ref<ZorvoEngine::Transform> parent,
                                                               System::Ref<EffectDisplayInfo> data, SpawnCallback callback,
                                                               bool show);
    // What a spawned model is made to keep to once its caller has placed it (the UI keeps a window's
    // model inside the part of the window that holds it). Installed by the UI framework; a run
    // without the UI places models as their callers say.
    static Hook<void(const System::Ref<ZorvoEngine::GameObject>& holder)>& Placed();
    // Every entry in use whose model came to show since the last call, by whatever means (its caller
    // made it active itself, its window showed again), is handed on to Placed(), as one the pool
    // shows: hidden at its spawn, it had no size to be fitted by then. The UI calls it every frame.
    static void HandOnComingToShow();
    static void SetEntryLocalPosition(int32_t index, float x, float y, float z);
    static void SetEntryLocalEuler(int32_t index, float x, float y, float z);
    static void SetEntryColor(int32_t index, ZorvoEngine::Color colour);
    // Exactly black: strength 1 and a black tint; any other colour: strength 4 and that tint.
    static void SetEntryTint(int32_t index, ZorvoEngine::Color colour);
    // The model's highlight: exactly black gives width 1 and a black outline; any other colour
    // width 4 and an outline of that colour.
    static void SetEntryOutline(int32_t index, ZorvoEngine::Color colour);
    static void PlayEntryAnimByKind(int32_t index, int32_t kind);
    // An object kind's settings on the slot's model: its animator takes the kind's state, as the
    // shared object-kind call does (GameUtil::SetObjectLayerByKind).
    static void SetEntryLayerByKind(int32_t index, int32_t kind) { PlayEntryAnimByKind(index, kind); }
    // The slot's model shown again where it stands (a slot in use only).
    static void ActivateAt(int32_t index);
    static void MoveEntry(int32_t a, int32_t b);
    static void SwapEntries(int32_t a, int32_t b);
    static void ShowAt(int32_t index);
    static void ReleaseAt(int32_t index);
    static void ReleaseAll();
    // Every entry's record cleared (parked loads dropped, the slot back under the pool, free and
    // hidden, its model reset): the map switch's clean-up. Alias: ResetAll.
    static void ResetEntries();
    static void ResetAll() { ResetEntries(); }

    // The routine that loads data into a slot (show = the spawn routine's flag).
    static System::Ref<System::IEnumerator> LoadRoutine(int32_t index, System::Ref<ZorvoEngine::Transform> parent,
                                                        System::Ref<EffectDisplayInfo> data, bool show);
    // The slot's model appearance, made on first use.
    static System::Ref<ActorAvatar> GetModel(Entry& entry);

    void OnDestroy();

private:
    static void Create(int32_t index);
    static void SetParent(Entry& entry, const System::Ref<ZorvoEngine::Transform>& parent);
    static bool CacheMaterial(Entry& entry);
    static void Release(Entry& entry);
    // An entry in use that shows again is handed on to Placed(), as after its spawn.
    static void HandOnShown(Entry& entry);
    static void Reset(Entry& entry);
    static void ResetAnimator(Entry& entry, float speed);
    static void Rename(Entry& entry, int32_t index);
};
} // namespace Game
