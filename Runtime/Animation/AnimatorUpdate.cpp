// The animator's per-frame passes: the state machines with the evaluation job, events and root
// motion; then the write of the evaluated pose to the transforms and properties.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/MotionOutput.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/HierarchyEpoch.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/RootMotionData.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformReporting.h"

using namespace animcore;
using namespace animcore::animation;
using animcore::skeleton::SkeletonPose;

namespace
{
// Bits of the game object's supported-message mask that the scripting layer keeps.
constexpr uint32_t kScriptHandlesAnimatorMove = 0x40;
constexpr uint32_t kScriptHandlesAnimatorIK = 0x80;

Vector3f ToVector(const math::float4& v) { return Vector3f(v.x, v.y, v.z); }

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float m = Magnitude(q);
    return m > 0 && std::isfinite(m) ? q / m : Quaternionf(0, 0, 0, 1);
}

Vector3f ScaleBy(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

math::xform RootStateX(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf q = NormalizeOrIdentity(rotation);
    math::xform x;
    x.t = math::float4(position.x, position.y, position.z, 0);
    x.q = math::float4(q.x, q.y, q.z, q.w);
    x.s = math::float4(scale.x, scale.y, scale.z, 1);
    return x;
}

// The animators in a few jobs per thread (each runs a contiguous run of them), then the wait; inline
// without a job queue. A job per animator costs more in scheduling and waking than a small
// animator's work.
struct AnimatorJobRuns
{
    void (*job)(void*);
    Animator* const* animators;
    size_t count;
    size_t runs;
};

void RunAnimatorJobRun(void* userData, unsigned index)
{
    const AnimatorJobRuns& r = *static_cast<const AnimatorJobRuns*>(userData);
    const size_t begin = r.count * index / r.runs, end = r.count * (index + 1) / r.runs;
    for (size_t i = begin; i < end; ++i)
        r.job(r.animators[i]);
}

// Whether RunJobs runs that many jobs on the calling thread, one after the other.
bool JobsRunInline(size_t count) { return !JobQueueExists() || GetJobWorkerThreadCount() == 0 || count == 1; }

// How many runs that many animators are cut into: a few per thread.
size_t RunCount(size_t count)
{
    constexpr size_t kRunsPerThread = 4;
    return std::min(count, size_t(GetJobWorkerThreadCount() + 1) * kRunsPerThread);
}

void ScheduleRunsAndWait(void (*run)(void*, unsigned), void* runs, size_t runCount)
{
    JobFence fence;
    ScheduleJobForEach(fence, run, runs, int(runCount), nullptr, kJobScheduleReadyNow);
    CompleteJob(fence);
}

void RunJobs(void (*job)(void*), Animator* const* animators, size_t count)
{
    if (count == 0)
        return;
    if (JobsRunInline(count))
    {
        for (size_t i = 0; i < count; ++i)
            job(animators[i]);
        return;
    }
    AnimatorJobRuns runs{job, animators, count, RunCount(count)};
    ScheduleRunsAndWait(&RunAnimatorJobRun, &runs, runs.runs);
}

// The evaluation jobs of the state-machine pass, each followed by its animator's step when that is
// silent; steps[i] tells whether the i-th animator's was done.
struct EvaluationRuns
{
    Animator* const* animators;
    uint8_t* steps;
    size_t count;
    size_t runs;
};

// The jobs of the state-machine pass with workers that walk, choose and prepare its entries; done[i]
// tells how far the i-th entry's part got (kWorkerWalk* and kOnWorker* bits).
struct ChoiceRuns
{
    PhaseEntry* entries;
    uint8_t* done;
    size_t count;
    size_t runs;
    float dt;
    bool evaluate; // also each chosen animator's evaluation job with its silent step
};
// Chosen (walked first when a walk was due): nothing of the entry is left before its evaluation.
constexpr uint8_t kOnWorkerChosen = 16;
// ... and its animator is a candidate, prepared.
constexpr uint8_t kOnWorkerCandidate = 32;
// ... evaluated, and with the next bit, stepped (StepSilently).
constexpr uint8_t kOnWorkerEvaluated = 64;
constexpr uint8_t kOnWorkerStepped = 128;

// The last batch of the state-machine pass with workers in which every entry was taken whole by the
// choosing jobs, with the count of binding changes then.
struct PlainBatch
{
    const PhaseEntry* entries = nullptr;
    size_t count = 0;
    uint64_t bindingChanges = 0;

    // The same batch, with no animator bound, unbound or replayed since (changes: the count now).
    bool Holds(const PhaseEntry* batch, size_t size, uint64_t changes) const
    {
        return entries == batch && count == size && bindingChanges == changes;
    }
};
PlainBatch gPlainBatch;
// The same for the write pass: every entry's animator was bound, played from its graph and not
// humanoid.
PlainBatch gPlainWriteBatch;
// The last batch of the state-machine pass looked at for frame walks that call state machine
// behaviours (script), with the count of binding changes then: only binding gives an animator
// behaviours or another graph.
struct ScriptWalkBatch
{
    PlainBatch batch;
    bool walksCallScript = false;
};
ScriptWalkBatch gScriptWalkBatch;

// The jobs of the write pass that choose and write a batch taken whole (see UpdateBatch).
struct WriteChoiceRuns
{
    PhaseEntry* entries;
    uint8_t* done; // kFlush* bits with the next four
    size_t count;
    size_t runs;
    uint8_t* runStates; // per run, once its writes are done: kRunSilent or kRunLoud (atomic)
};
constexpr uint8_t kWriteChosen = 16;
constexpr uint8_t kWriteCandidate = 32;
constexpr uint8_t kWritten = 64;
constexpr uint8_t kFlushedInJob = 128;
// Every candidate of the run answered silent, or not.
constexpr uint8_t kRunSilent = 1;
constexpr uint8_t kRunLoud = 2;

// What a write job found of MainThreadWriteIsSilent's answer right after the write (none: to be
// asked on the calling thread after all writes).
constexpr uint8_t kFlushAnswered = 1;
constexpr uint8_t kFlushSilent = 2;
constexpr uint8_t kFlushOfRoot = 4; // the animator's transform is a root

struct DisallowImmediateDestroy
{
    DisallowImmediateDestroy() : previous(IsImmediateDestroyDisallowed()) { SetDisallowImmediateDestroy(true); }
    ~DisallowImmediateDestroy() { SetDisallowImmediateDestroy(previous); }
    bool previous;
};
} // namespace

namespace
{
// What an entry's walk reads: its graph, root and the root's port table.
void PrefetchWalk(const PhaseEntry& entry)
{
    PrefetchLine(entry.graph);
    if (IsPlayable(entry.root))
    {
        PrefetchLine(entry.root);
        entry.root->PrefetchPorts();
    }
}

void PrefetchEntry(const PhaseEntry& entry)
{
    if (entry.player != nullptr)
        static_cast<const Animator*>(entry.player)->PrefetchForPasses();
    PrefetchWalk(entry);
}
} // namespace

bool Animator::ChooseForPasses(PhaseEntry& entry, bool runStateMachines, bool runWrite, bool force)
{
    // The state-machine step the frame walk left to the evaluation job runs here, before anything
    // rebinds, when this animator's job will not run.
    AnimatorControllerPlayable* deferred =
        runStateMachines && m_ControllerPlayable != nullptr && m_ControllerPlayable->HasDeferredEvaluation() ? m_ControllerPlayable : nullptr;
    bool candidate = false;
    if (GetGraph() == entry.graph)
    {
        if (AnimationPlayable* root = static_cast<AnimationPlayable*>(entry.root))
            m_GraphRoot = root;
        if (deferred != nullptr && !IsInitialized())
            deferred->RunDeferredEvaluation();
        if ((GetEnabled() || force) && EnsureBound())
            candidate = (runStateMachines && (m_CullingMode != kAnimatorCullCompletely || m_ForceEvaluate || m_Visible)) || (runWrite && m_Visible);
    }
    if (!candidate && deferred != nullptr)
        deferred->RunDeferredEvaluation();
    return candidate;
}

void Animator::PrepareEvaluation(float batchDeltaTime, bool force)
{
    const float frameDt = m_UpdateMode == kAnimatorUpdateUnscaledTime && GetTimeManagerPtr() != nullptr && GetTimeManager().GetTimeScale() > 0
                              ? GetTimeManager().GetDeltaTime() / GetTimeManager().GetTimeScale()
                              : batchDeltaTime;
    m_AvatarInput->frameDeltaTime = frameDt;
    m_AvatarInput->linearVelocityBlending = m_LinearVelocityBlending;
    CompleteJob(m_JobFence);
    m_PoseWritten = false;
    if (force && m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->RunDeferredEvaluation();
        if (ControllerMemory* memory = m_ControllerPlayable->GetMemory())
            if (memory->m_FirstEval == 0 && (frameDt != 0 || !GetEnabled()))
                memory->m_FirstEval = 1;
        m_ControllerPlayable->EvaluateController(frameDt);
        BindGraphContext();
    }
}

uint8_t Animator::WalkChooseAndPrepareOnWorker(PhaseEntry& entry, float batchDeltaTime, bool evaluate)
{
    Animator* a = static_cast<Animator*>(entry.player);
    uint8_t done = 0;
    if (entry.graph != nullptr && entry.graph->walkDeferred)
    {
        // The walk may reach only the animator's own controller playable and the sub-graph it made,
        // with nothing to rebind.
        const AnimatorControllerPlayable* own = a != nullptr ? a->m_ControllerPlayable : nullptr;
        if (own == nullptr || entry.root != own || !own->PrepareFrameStaysLocal())
            return 0;
        done = DirectorManager::WalkOnWorker(entry);
        // A new shape is reported before the animator is chosen: here when that only binds the new
        // playables, else on the calling thread.
        if ((done & DirectorManager::kWorkerWalkChanged) != 0)
        {
            if (!a->TopologyChangeStaysLocal())
                return done;
            DirectorManager::ReportTopologyChange(entry);
            done &= ~DirectorManager::kWorkerWalkChanged;
        }
    }
    if (a == nullptr)
        return done | kOnWorkerChosen;
    // Choosing binds an animator that is not bound.
    if (a->GetGraph() != entry.graph || !a->IsInitialized())
        return done;
    if (!a->ChooseForPasses(entry, true, false, false))
        return done | kOnWorkerChosen;
    // Preparing waits for the jobs that read the animator's results (a skinned renderer's pose jobs).
    if (!IsFenceDone(a->m_JobFence))
        return done;
    a->PrepareEvaluation(batchDeltaTime, false);
    done |= kOnWorkerChosen | kOnWorkerCandidate;
    if (!evaluate)
        return done;
    EvaluateJob(a);
    return done | kOnWorkerEvaluated | (a->StepSilently() ? kOnWorkerStepped : 0);
}

bool Animator::BatchWalksMayCallScript(const PhaseEntry* entries, size_t count)
{
    ScriptWalkBatch& known = gScriptWalkBatch;
    if (known.batch.Holds(entries, count, s_BindingChanges))
        return known.walksCallScript;
    bool script = false;
    for (size_t i = 0; i < count && !script; ++i)
    {
        const Animator* a = static_cast<const Animator*>(entries[i].player);
        if (a == nullptr || entries[i].graph == nullptr)
            continue;
        const AnimatorControllerPlayable* own = a->m_ControllerPlayable;
        script = entries[i].root != own || (own != nullptr && own->HasBehaviours());
    }
    known = ScriptWalkBatch{PlainBatch{entries, count, s_BindingChanges}, script};
    return script;
}

bool Animator::IsHumanPoseWritten() const
{
    return m_Humanoid && m_AvatarWorkspace != nullptr && m_AvatarOutput != nullptr && m_AvatarMemory != nullptr && m_Output != nullptr &&
           m_Output->humanPose != nullptr;
}

uint8_t Animator::ChooseAndWriteOnWorker(PhaseEntry& entry)
{
    Animator* a = static_cast<Animator*>(entry.player);
    if (a == nullptr)
        return kWriteChosen;
    if (a->GetGraph() != entry.graph || !a->IsInitialized())
        return 0;
    if (!a->ChooseForPasses(entry, false, true, false))
        return kWriteChosen;
    a->CollectControllerPlayables();
    // A humanoid's pose goes through the human pose, IK and write jobs with the IK callbacks between.
    if (a->IsHumanPoseWritten())
        return 0;
    a->m_PoseNeedsWrite = true;
    WriteJob(a);
    return kWriteChosen | kWriteCandidate | kWritten | a->AnswerFlushSilenceOnWorker();
}

void Animator::ChooseAndWriteRun(void* runs, unsigned index)
{
    const WriteChoiceRuns& r = *static_cast<const WriteChoiceRuns*>(runs);
    const size_t begin = r.count * index / r.runs, end = r.count * (index + 1) / r.runs;
    constexpr size_t kAhead = 8;
    bool silent = true;
    for (size_t i = begin; i < end; ++i)
    {
        if (i + kAhead < end && r.entries[i + kAhead].player != nullptr)
            PrefetchLine(r.entries[i + kAhead].player);
        const uint8_t done = r.done[i] = ChooseAndWriteOnWorker(r.entries[i]);
        silent = silent && (done & kWriteChosen) != 0 && ((done & kWriteCandidate) == 0 || (done & (kFlushAnswered | kFlushSilent)) == (kFlushAnswered | kFlushSilent));
    }
    // When every candidate before the run's is known silent too, the run's silent flushes of roots
    // are done here, right after its writes (see UpdateBatch): such a root's subtree holds no other
    // animator, so no write elsewhere reaches it, and its flush tells nobody.
    std::atomic_ref<uint8_t>(r.runStates[index]).store(silent ? kRunSilent : kRunLoud, std::memory_order_release);
    for (unsigned k = 0; silent && k < index; ++k)
        silent = std::atomic_ref<uint8_t>(r.runStates[k]).load(std::memory_order_acquire) == kRunSilent;
    if (!silent)
        return;
    for (size_t i = begin; i < end; ++i)
        if ((r.done[i] & kFlushOfRoot) != 0)
        {
            FlushJob(r.entries[i].player);
            r.done[i] |= kFlushedInJob;
        }
}

bool Animator::TopologyChangeStaysLocal() const
{
    // As OnTopologyChanged: a graph played from the animator's own controller playable is bound again.
    if ((m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr) || m_GraphRoot == nullptr)
        return true;
    return m_GraphRoot == m_ControllerPlayable && IsInitialized();
}

void Animator::WalkChooseAndPrepareRun(void* runs, unsigned index)
{
    const ChoiceRuns& r = *static_cast<const ChoiceRuns*>(runs);
    const size_t begin = r.count * index / r.runs, end = r.count * (index + 1) / r.runs;
    constexpr size_t kAhead = 8;
    for (size_t i = begin; i < end; ++i)
    {
        if (i + kAhead < end)
        {
            PrefetchWalk(r.entries[i + kAhead]);
            if (r.entries[i + kAhead].player != nullptr)
                PrefetchLine(r.entries[i + kAhead].player);
        }
        r.done[i] = WalkChooseAndPrepareOnWorker(r.entries[i], r.dt, r.evaluate);
    }
}

void Animator::UpdateBatch(PhaseEntry* entries, size_t count, bool runStateMachines, bool runWrite, bool force)
{
    // The batch's step from its first entry that still has its graph (a graph removed during the
    // phase leaves its entries in place, marked gone).
    float dt = 0;
    for (size_t i = 0; i < count; ++i)
        if (entries[i].graph != nullptr)
        {
            dt = float(entries[i].graph->frameData.time - entries[i].graph->frameData.previousTime);
            break;
        }

    // An entry's animator when it takes part in the passes, else null.
    auto select = [&](PhaseEntry& entry) -> Animator* {
        Animator* animator = static_cast<Animator*>(entry.player);
        return animator != nullptr && animator->ChooseForPasses(entry, runStateMachines, runWrite, force) ? animator : nullptr;
    };
    auto prepare = [&](Animator* a) { a->PrepareEvaluation(dt, force); };

    // The frame walks the director manager left to this pass (WalksGraphInPhaseCallback).
    DirectorManager* director = DirectorManager::Get();
    auto walk = [director](const PhaseEntry& entry) {
        if (director != nullptr && entry.graph != nullptr && entry.graph->walkDeferred)
            director->RunDeferredWalk(entry);
    };

    dynamic_array<Animator*> candidates(kMemTempAlloc);
    size_t selected = 0, stepped = 0, evaluated = 0;
    // When the evaluation jobs run here one after the other, the animators are walked, chosen,
    // evaluated and, when their events, behaviour messages and root-motion steps run no code that
    // another animator could see, stepped whole a run of a few entries at a time, each step for the
    // whole run: the run's records stay in the cache from one step to the next, and each step's code
    // from one animator to the next. Nothing can tell that from walking and choosing every animator
    // first and stepping each after every evaluation: a walk and a choice touch only their own graph
    // and animator (binding reads a scene that these steps leave as it was), an evaluation reads its
    // own. The first that would run code (an event, a behaviour, a script's root motion, root motion
    // or a root curve that moves its transform) ends this: the rest go the usual way.
    constexpr size_t kRun = 4;
    if (runStateMachines && !runWrite && !force && (!JobQueueExists() || GetJobWorkerThreadCount() == 0))
        while (selected < count)
        {
            const size_t end = std::min(count, selected + kRun);
            for (size_t i = selected; i < end; ++i)
            {
                // The next run's entries are asked for early: the animator, its graph and root with
                // the root's port table (each lies apart from the others).
                if (i + kRun < count)
                    PrefetchEntry(entries[i + kRun]);
                walk(entries[i]);
            }
            const size_t first = candidates.size();
            for (; selected < end; ++selected)
                if (Animator* a = select(entries[selected]))
                    candidates.push_back(a);
            for (size_t i = first; i < candidates.size(); ++i)
            {
                prepare(candidates[i]);
                EvaluateJob(candidates[i]);
            }
            evaluated = candidates.size();
            for (; stepped < evaluated && candidates[stepped]->StateMachineStepIsSilent(); ++stepped)
            {
                candidates[stepped]->FireEventsAndStateMessages();
                candidates[stepped]->FinishStateMachineStep();
            }
            if (stepped < evaluated)
                break;
        }
    // With workers, the walks, choices and preparations run in jobs first, each entry's as far as it
    // touches only its own graph and animator: a walk that reaches nothing that rebinds and finds no
    // new shape to report, a bound animator, no jobs reading its results to wait for. Nothing can tell
    // that from the usual order up to the first entry that needs more; from there on the loops below
    // go on in the usual order (a walk done in a job does not run again, a new shape it found is
    // reported in its place; choosing and preparing again change nothing). When the batch was taken
    // whole by these jobs before and no animator has been bound, unbound, or played or stopped its
    // graph since, every animator of it is bound and played from its own controller playable: what
    // one may still need of the calling thread (a walk that rebinds its controller playable's own
    // sub-graph, a wait for the jobs that read its results) touches nothing of the others, so the
    // jobs also evaluate and step each chosen animator right after its choice, while its records are
    // in that worker's cache. jobDone[i] tells what of the i-th candidate they did.
    dynamic_array<uint8_t> onWorkers(kMemTempAlloc);
    dynamic_array<uint8_t> jobDone(kMemTempAlloc);
    size_t prepared = 0;
    bool changesToReport = false;
    // A frame walk that calls state machine behaviours runs script, which may see or change any
    // animator of the batch: then every walk runs here in order before anything is chosen.
    if (runStateMachines && !runWrite && !force && !JobsRunInline(count) &&
        !(director != nullptr && director->HasDeferredWalks() && BatchWalksMayCallScript(entries, count)))
    {
        onWorkers.resize_uninitialized(count);
        const bool evaluate = gPlainBatch.Holds(entries, count, s_BindingChanges);
        ChoiceRuns runs{entries, onWorkers.data(), count, RunCount(count), dt, evaluate};
        ScheduleRunsAndWait(&Animator::WalkChooseAndPrepareRun, &runs, runs.runs);
        size_t walks = 0, firstChanges = 0;
        bool runsScript = false;
        for (const uint8_t done : onWorkers)
        {
            walks += (done & DirectorManager::kWorkerWalkRan) != 0 ? 1 : 0;
            firstChanges += (done & DirectorManager::kWorkerWalkFirstChange) != 0 ? 1 : 0;
            runsScript = runsScript || (done & DirectorManager::kWorkerWalkRunsScript) != 0;
            changesToReport = changesToReport || (done & DirectorManager::kWorkerWalkChanged) != 0;
        }
        if (walks != 0)
            director->FinishWorkerWalks(walks, firstChanges, runsScript);
        for (; selected < count && (onWorkers[selected] & kOnWorkerChosen) != 0; ++selected)
            if ((onWorkers[selected] & kOnWorkerCandidate) != 0)
            {
                candidates.push_back(static_cast<Animator*>(entries[selected].player));
                jobDone.push_back(onWorkers[selected]);
            }
        prepared = candidates.size();
        gPlainBatch = selected == count ? PlainBatch{entries, count, s_BindingChanges} : PlainBatch();
    }
    // Every walk before the rest are chosen (choosing may rebind) and before any script runs. The walks
    // and choices ahead are asked for early: the graph, root and port table, then the animator.
    constexpr size_t kAhead = 8;
    if (changesToReport || (director != nullptr && director->HasDeferredWalks()))
        for (size_t i = selected; i < count; ++i)
        {
            if (i + kAhead < count)
                PrefetchWalk(entries[i + kAhead]);
            if (!onWorkers.empty() && (onWorkers[i] & DirectorManager::kWorkerWalkChanged) != 0)
                director->ReportTopologyChange(entries[i]);
            else
                walk(entries[i]);
        }
    // The write pass of a batch that was plain before (every animator bound, played from its graph
    // and not humanoid) with no animator bound, unbound or replayed since: every entry is so still,
    // nothing of the pass needs the calling thread before the flushes, and jobs
    // choose, write and answer for the flush (AnswerFlushSilenceOnWorker) one entry after the other.
    // Should one all the same not be taken whole, the whole batch goes the usual way (a write done
    // twice writes the same values).
    const bool writeBatch = runWrite && !runStateMachines && !force && !JobsRunInline(count);
    dynamic_array<uint8_t> writeAnswers(kMemTempAlloc);
    bool writtenOnWorkers = false;
    if (writeBatch && gPlainWriteBatch.Holds(entries, count, s_BindingChanges))
    {
        dynamic_array<uint8_t> done(count, kMemTempAlloc);
        dynamic_array<uint8_t> runStates(RunCount(count), kMemTempAlloc);
        WriteChoiceRuns runs{entries, done.data(), count, RunCount(count), runStates.data()};
        ScheduleRunsAndWait(&Animator::ChooseAndWriteRun, &runs, runs.runs);
        size_t taken = 0;
        while (taken < count && (done[taken] & kWriteChosen) != 0)
            ++taken;
        writtenOnWorkers = taken == count;
        if (writtenOnWorkers)
        {
            for (size_t i = 0; i < count; ++i)
                if ((done[i] & kWriteCandidate) != 0)
                {
                    candidates.push_back(static_cast<Animator*>(entries[i].player));
                    writeAnswers.push_back(done[i]);
                }
            selected = count;
        }
    }
    for (; selected < count; ++selected)
    {
        if (selected + kAhead < count && entries[selected + kAhead].player != nullptr)
            PrefetchLine(entries[selected + kAhead].player);
        if (Animator* a = select(entries[selected]))
        {
            candidates.push_back(a);
            if (!onWorkers.empty())
                jobDone.push_back(onWorkers[selected]);
        }
    }

    if (runStateMachines)
    {
        const size_t candidateCount = candidates.size();
        for (size_t i = std::max(evaluated, prepared); i < candidateCount; ++i)
            if (jobDone.empty() || (jobDone[i] & kOnWorkerEvaluated) == 0)
                prepare(candidates[i]);
        const size_t jobCount = candidateCount - evaluated;
        if (!jobDone.empty())
        {
            // The candidates the choosing jobs did not evaluate, evaluated and stepped as below; then
            // the steps as below, for all candidates in order.
            dynamic_array<Animator*> pending(kMemTempAlloc);
            for (size_t i = 0; i < candidateCount; ++i)
                if ((jobDone[i] & kOnWorkerEvaluated) == 0)
                    pending.push_back(candidates[i]);
            dynamic_array<uint8_t> pendingSteps(pending.size(), kMemTempAlloc);
            if (!pending.empty())
            {
                EvaluationRuns runs{pending.data(), pendingSteps.data(), pending.size(), RunCount(pending.size())};
                ScheduleRunsAndWait(&Animator::EvaluateAndStepRun, &runs, runs.runs);
            }
            dynamic_array<uint8_t> steps(candidateCount, kMemTempAlloc);
            for (size_t i = 0, k = 0; i < candidateCount; ++i)
                steps[i] = (jobDone[i] & kOnWorkerEvaluated) != 0 ? uint8_t((jobDone[i] & kOnWorkerStepped) != 0) : pendingSteps[k++];
            size_t first = 0;
            while (first < candidateCount && steps[first] != 0)
                ++first;
            for (size_t i = first; i < candidateCount; ++i)
                if (steps[i] != 0)
                    candidates[i]->UndoSilentStep();
            stepped = first;
        }
        else if (!force && !JobsRunInline(jobCount))
        {
            // On the workers each animator whose step is silent also takes that step right after its
            // evaluation, while its records are in that worker's cache. Nothing can tell that from the
            // usual order for those before the first whose step is not silent: up to there no code
            // runs. From there on every step runs here in the usual order, those taken undone first
            // (a step there may run code that sees the others' state).
            dynamic_array<uint8_t> steps(jobCount, kMemTempAlloc);
            EvaluationRuns runs{candidates.data() + evaluated, steps.data(), jobCount, RunCount(jobCount)};
            ScheduleRunsAndWait(&Animator::EvaluateAndStepRun, &runs, runs.runs);
            size_t first = 0;
            while (first < jobCount && steps[first] != 0)
                ++first;
            for (size_t i = first; i < jobCount; ++i)
                if (steps[i] != 0)
                    candidates[evaluated + i]->UndoSilentStep();
            stepped = evaluated + first;
        }
        else
            RunJobs(&Animator::EvaluateJob, candidates.data() + evaluated, jobCount);
        for (size_t i = stepped; i < candidateCount; ++i)
            candidates[i]->FireEventsAndStateMessages();
        for (size_t i = stepped; i < candidateCount; ++i)
            candidates[i]->FinishStateMachineStep();
    }

    if (runWrite)
    {
        dynamic_array<Animator*> humans(kMemTempAlloc);
        int layerCount = 0;
        // The next plain batch: every entry's animator bound, played from its graph and not humanoid
        // (whether chosen or not: one that is becomes so only by binding again).
        bool plain = writeBatch && !writtenOnWorkers;
        for (size_t i = 0; plain && i < count; ++i)
        {
            const Animator* a = static_cast<const Animator*>(entries[i].player);
            plain = a == nullptr || (a->GetGraph() == entries[i].graph && a->IsInitialized() && !a->IsHumanPoseWritten());
        }
        for (size_t i = 0; i < (writtenOnWorkers ? 0 : candidates.size()); ++i)
        {
            Animator* a = candidates[i];
            a->CollectControllerPlayables();
            for (AnimatorControllerPlayable* p : a->m_ControllerPlayables)
                if (p != nullptr)
                    layerCount = std::max(layerCount, p->GetLayerCount());
            if (a->IsHumanPoseWritten())
            {
                humans.push_back(a);
                a->m_InitialIKPass = true;
                a->m_IKPassRequested = true;
            }
            a->m_PoseNeedsWrite = true;
        }
        // Taken before any callback or flush can run code (that would bind or unbind).
        if (writeBatch)
            gPlainWriteBatch = writtenOnWorkers || plain ? PlainBatch{entries, count, s_BindingChanges} : PlainBatch();
        RunJobs(&Animator::HumanPoseJob, humans.data(), humans.size());
        RunJobs(&Animator::IKJob, humans.data(), humans.size());
        RunJobs(&Animator::WriteJob, humans.data(), humans.size());
        // One IK pass per layer index that some humanoid's controller runs IK on.
        for (int layer = 0; layer < layerCount && !humans.empty(); ++layer)
        {
            for (Animator* a : humans)
            {
                bool ikLayer = false;
                for (AnimatorControllerPlayable* p : a->m_ControllerPlayables)
                {
                    const ControllerConstant* constant = p != nullptr && p->HasMemory() ? p->GetConstant() : nullptr;
                    if (constant != nullptr && uint32_t(layer) < constant->m_LayerArray.size() && !constant->m_LayerArray.Pointer(uint32_t(layer)).IsNull() &&
                        constant->m_LayerArray[uint32_t(layer)].m_IKPass)
                        ikLayer = true;
                }
                if (ikLayer && a->IsInitialized())
                    a->RunIKCallback(layer);
                a->m_IKPassRequested = ikLayer && a->IsInitialized() && a->m_AvatarWorkspace != nullptr;
                a->m_PoseNeedsWrite = a->m_IKPassRequested;
                a->m_InitialIKPass = false;
            }
            RunJobs(&Animator::IKJob, humans.data(), humans.size());
            RunJobs(&Animator::WriteJob, humans.data(), humans.size());
        }
        DisallowImmediateDestroy guard;
        // When the writes run here one after the other, an animator whose main-thread part runs no code
        // is flushed right after its write, while its transforms are still in the cache: nothing can
        // tell that from flushing it after every write. The first that would run code (curves on
        // fields, a transform that reports its changes) ends this: it and the rest go the usual way.
        const size_t count = candidates.size();
        size_t written = 0, flushed = 0;
        if (JobsRunInline(count))
            while (written < count)
            {
                Animator* a = candidates[written++];
                WriteJob(a);
                if (!a->MainThreadWriteIsSilent())
                    break;
                a->WriteMainThread();
                flushed = written;
            }
        // On the workers each write job also tells whether its animator's main-thread part is silent
        // where no other write can change that answer.
        dynamic_array<uint8_t> answers(kMemTempAlloc);
        if (writtenOnWorkers)
            answers.swap(writeAnswers);
        else if (JobsRunInline(count))
            RunJobs(&Animator::WriteJob, candidates.data() + written, count - written);
        else if (count != 0)
        {
            answers.resize_uninitialized(count);
            EvaluationRuns runs{candidates.data(), answers.data(), count, RunCount(count)};
            ScheduleRunsAndWait(&Animator::WriteAndAnswerRun, &runs, runs.runs);
        }
        // When they ran on the workers, the silent flushes up to the first that would run code (checked
        // after every write, in order, where a write job did not answer: a silent flush only takes
        // pending changes away, so none of these answers could be silent where the usual order's is
        // not) go to the workers too when the animator's transform is a root: those subtrees lie
        // apart, no write runs meanwhile. The others are flushed here in order, as usual.
        dynamic_array<uint8_t> flushedOnWorkers(kMemTempAlloc);
        if (!JobsRunInline(count))
        {
            dynamic_array<Animator*> roots(kMemTempAlloc);
            flushedOnWorkers.resize_initialized(count, 0);
            for (size_t i = 0; i < count; ++i)
            {
                Animator* a = candidates[i];
                if ((answers[i] & kFlushAnswered) != 0 ? (answers[i] & kFlushSilent) == 0 : !a->MainThreadWriteIsSilent())
                    break;
                const Transform* t = (answers[i] & kFlushAnswered) != 0 ? nullptr : a->OwnTransform();
                if ((answers[i] & kFlushOfRoot) != 0 || (t != nullptr && t->GetParent() == nullptr))
                {
                    if ((answers[i] & kFlushedInJob) == 0)
                        roots.push_back(candidates[i]);
                    flushedOnWorkers[i] = 1;
                }
            }
            RunJobs(&Animator::FlushJob, roots.data(), roots.size());
        }
        for (size_t i = 0; i < count; ++i)
        {
            Animator* a = candidates[i];
            if (i >= flushed && (flushedOnWorkers.empty() || flushedOnWorkers[i] == 0))
                a->WriteMainThread();
            a->m_ForceEvaluate = dt == 0;
        }
    }
}

namespace
{
bool SubtreeReportsChanges(const Transform& root)
{
    // Down a chain of single children in a loop (bone chains are long), the branches by recursion.
    const Transform* t = &root;
    while (!t->GetSendTransformChanged())
    {
        const Transform::TransformComList& children = t->GetChildren();
        if (children.size() != 1)
        {
            for (const Transform* child : children)
                if (SubtreeReportsChanges(*child))
                    return true;
            return false;
        }
        t = children[0];
    }
    return true;
}

// Whether FlushDeferredChanges on t would send a message: it marks the subtree of each top-most
// transform with pending changes, telling those that report changes (and all, for a new parent).
bool FlushWouldReport(const Transform& t)
{
    if (t.GetPendingChanges() != 0)
        return (t.GetPendingChanges() & (kTransformParentChanged | kTransformSiblingOrderChanged)) != 0 || SubtreeReportsChanges(t);
    for (const Transform* child : t.GetChildren())
        if (FlushWouldReport(*child))
            return true;
    return false;
}
} // namespace

void Animator::WriteAndAnswerRun(void* runs, unsigned index)
{
    const EvaluationRuns& r = *static_cast<const EvaluationRuns*>(runs);
    const size_t begin = r.count * index / r.runs, end = r.count * (index + 1) / r.runs;
    for (size_t i = begin; i < end; ++i)
    {
        WriteJob(r.animators[i]);
        r.steps[i] = r.animators[i]->AnswerFlushSilenceOnWorker();
    }
}

bool Animator::FlushTellsOnlyTransforms() const
{
    // The flush of a hierarchy without rect transforms tells only the transforms that report their
    // changes; curves on fields and object references call into the objects they write.
    return m_HasTransformHierarchy && m_GenericBindings != nullptr && !m_GenericBindings->hasRectTransform && m_GenericBindings->floatCount == 0 &&
           m_GenericBindings->pptrCount == 0;
}

uint8_t Animator::AnswerFlushSilenceOnWorker()
{
    if (!FlushTellsOnlyTransforms())
        return kFlushAnswered;
    const Transform* t = OwnTransform();
    if (t == nullptr)
        return kFlushAnswered | kFlushSilent;
    // Another animator's write changes only what lies below its own transform, so nothing it does
    // changes the answer for a root whose subtree reports no changes (the one case where the answer
    // reads the root's own flags alone); any other is asked after all writes.
    if (t->GetParent() != nullptr || !HasQuietSubtree(*t))
        return 0;
    return kFlushAnswered | kFlushOfRoot | (t->GetPendingChanges() == 0 || !t->GetSendTransformChanged() ? kFlushSilent : 0);
}

bool Animator::HasQuietSubtree(const Transform& t)
{
    // Most hierarchies have no transform below the animator's own that reports its changes (the
    // animator hears its own). That is kept while no child list, activity or reporting flag changes
    // anywhere, so that the flush alone goes down the child lists. The numbers are read before the
    // walk: a change meanwhile makes the next frame walk again.
    const uint32_t hierarchyEpoch = Zorvo::GetHierarchyEpoch(), reportingEpoch = GetTransformReportingEpoch();
    if (m_QuietSubtree == &t && m_QuietSubtreeHierarchyEpoch == hierarchyEpoch && m_QuietSubtreeReportingEpoch == reportingEpoch)
        return true;
    const bool quiet = std::none_of(t.GetChildren().begin(), t.GetChildren().end(), [](const Transform* child) { return SubtreeReportsChanges(*child); });
    m_QuietSubtree = quiet ? &t : nullptr;
    m_QuietSubtreeHierarchyEpoch = hierarchyEpoch;
    m_QuietSubtreeReportingEpoch = reportingEpoch;
    return quiet;
}

bool Animator::MainThreadWriteIsSilent()
{
    if (!FlushTellsOnlyTransforms())
        return false;
    const Transform* t = OwnTransform();
    if (t == nullptr)
        return true;
    // Below a quiet subtree's root the flush reports only to the own transform, when that one has
    // pending changes.
    if (HasQuietSubtree(*t))
        return t->GetPendingChanges() == 0 || !t->GetSendTransformChanged();
    return !FlushWouldReport(*t);
}

void Animator::PrefetchForPasses() const
{
    // The fields every frame reads come first.
    for (const char* p = reinterpret_cast<const char*>(this); p < reinterpret_cast<const char*>(&m_Avatar); p += 64)
        PrefetchLine(p);
    const memory::PackedAllocator::Block* block = m_Records.GetCurrentBlock();
    const uint8_t* data = memory::PackedAllocator::BlockData(block);
    // Four lines a step: most of the block is read in every frame.
    const uint8_t* end = data + memory::PackedAllocator::BlockUsed(block);
    for (const uint8_t* p = data; p < end; p += 256)
        asm volatile("prefetcht1 (%0)\n\tprefetcht1 64(%0)\n\tprefetcht1 128(%0)\n\tprefetcht1 192(%0)" : : "r"(p));
}

bool Animator::WalksGraphInPhaseCallback() const { return true; }

bool Animator::StateMachineStepIsSilent()
{
    if (!IsInitialized())
        return true; // nothing follows the evaluation
    if (m_FireEvents && m_GraphRoot != nullptr && !m_PendingEvents.empty())
        return false;
    CollectControllerPlayables();
    // A first evaluation is marked done by the step, which others' events could tell.
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        if (p != nullptr && (p->HasBehaviours() || (p->GetMemory() != nullptr && p->GetMemory()->m_FirstEval == 1)))
            return false;
    const Zorvo::GameObject* go = GetGameObjectPtr();
    if (m_ApplyRootMotion || (go != nullptr && (go->GetSupportedMessages() & kScriptHandlesAnimatorMove) != 0))
        return false;
    return m_GenericBindings == nullptr || m_Output == nullptr || m_Output->values == nullptr || !RootHasAnimatedParts(*m_GenericBindings, false);
}

void Animator::EvaluateAndStepRun(void* runs, unsigned index)
{
    const EvaluationRuns& r = *static_cast<const EvaluationRuns*>(runs);
    const size_t begin = r.count * index / r.runs, end = r.count * (index + 1) / r.runs;
    for (size_t i = begin; i < end; ++i)
    {
        EvaluateJob(r.animators[i]);
        r.steps[i] = r.animators[i]->StepSilently() ? 1 : 0;
    }
}

bool Animator::StepSilently()
{
    // With no events pending, no behaviours, no first evaluation, no root motion and no root curves,
    // FireEventsAndStateMessages and FinishStateMachineStep only read the own transform's root state.
    if (!m_PendingEvents.empty() || !StateMachineStepIsSilent())
        return false;
    m_EvaluatedRootPosition = m_RootPosition;
    m_EvaluatedRootRotation = m_RootRotation;
    if (!IsInitialized())
        return true;
    Transform* t = OwnTransform();
    if (t != nullptr && m_AvatarBound)
        t->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    return true;
}

void Animator::UndoSilentStep()
{
    m_RootPosition = m_EvaluatedRootPosition;
    m_RootRotation = m_EvaluatedRootRotation;
}

void Animator::FireEventsAndStateMessages()
{
    DisallowImmediateDestroy guard;
    if (IsInitialized())
        FireEvents();
    if (IsInitialized())
        SendBehaviourMessages(1 | 2 | 4);
}

void Animator::FinishStateMachineStep()
{
    if (!IsInitialized())
        return;
    ApplyRootMotionStep();
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->MarkFirstEvalDone();
}

void Animator::EvaluateJob(void* animator)
{
    Animator& a = *static_cast<Animator*>(animator);
    if (a.m_ControllerPlayable != nullptr)
        a.m_ControllerPlayable->RunDeferredEvaluation();
    if (!a.IsInitialized())
        return;
    a.EvaluateGraph();
    if (a.m_GraphRoot != nullptr)
    {
        a.m_GraphRoot->CollectEvents(a.m_PendingEvents, 1.0f);
        a.m_ControllerPlayables.clear();
        a.m_GraphRoot->CollectControllerPlayables(a.m_ControllerPlayables);
    }
}

void Animator::EvaluateGraph()
{
    m_DeltaPosition = Vector3f(0, 0, 0);
    m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    m_Velocity = Vector3f(0, 0, 0);
    m_AngularVelocity = Vector3f(0, 0, 0);
    m_GravityWeight = 0;
    AnimationPlayable* root = m_ControllerPlayable != nullptr ? m_ControllerPlayable : m_GraphRoot;
    if (root == nullptr || m_Output == nullptr)
        return;
    m_AvatarInput->feetPivotActive = false;
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr)
        return;
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetWorkspace() != nullptr)
        m_AvatarInput->feetPivotActive = m_ControllerPlayable->GetWorkspace()->anyIKOnFeet;

    AnimationEvaluationInput input;
    root->PrepareEvaluation(*m_Output);
    ClearAnimationOutput(m_EvaluationConstant, *m_Output);
    root->Evaluate(m_EvaluationConstant, input, *m_Output);
    FinishAnimationOutput(m_EvaluationConstant, input, *m_Output);

    if (!(m_EvaluationConstant.rootMotion || m_Humanoid) || m_Output->motion == nullptr)
        return;
    // Root motion in world terms: the evaluated step turned by the root's rotation and scaled (a
    // humanoid's also by its human scale).
    const MotionOutput& motion = *m_Output->motion;
    const math::xform delta = MotionOutputDeltaX(motion);
    const Quaternionf r = NormalizeOrIdentity(m_RootRotation);
    const float humanScale = m_Humanoid ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
    const Vector3f scale = m_RootScale * humanScale;
    m_DeltaPosition = RotateVectorByQuat(r, ScaleBy(ToVector(delta.t), scale));
    m_DeltaRotation = NormalizeOrIdentity(Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w));
    m_Velocity = RotateVectorByQuat(r, ScaleBy(ToVector(motion.m_Velocity), scale));
    m_AngularVelocity = RotateVectorByQuat(r, ToVector(motion.m_AngularVelocity));
    m_GravityWeight = motion.m_GravityWeight;
    // The new root state.
    m_RootPosition = m_RootPosition + m_DeltaPosition;
    m_RootRotation = NormalizeOrIdentity(r * m_DeltaRotation);
}

void Animator::FireEvents()
{
    if (!m_FireEvents || m_GraphRoot == nullptr)
    {
        m_PendingEvents.clear();
        return;
    }
    // Taken out: a called method may change the animator. The workers gather the next frame's
    // events into the emptied list again.
    AnimationClipEventList events = m_PendingEvents.take_contents();
    for (AnimationClipEventInfo& e : events)
    {
        if (e.clip == nullptr)
            continue;
        AnimatorClipInfo clipInfo;
        clipInfo.clipInstanceID = e.clipInstanceID;
        clipInfo.weight = e.weight;
        FireEventsBetween(*e.clip, *this, &e.state, &clipInfo, e.speed < 0, e.previousTime, e.time);
        if (!IsInitialized())
            break;
    }
}

void Animator::ApplyRootMotionStep()
{
    m_InCallback |= kInRootMotionStep;
    Zorvo::GameObject* go = GetGameObjectPtr();
    bool handled = false;
    if (go != nullptr && (go->GetSupportedMessages() & kScriptHandlesAnimatorMove) != 0)
    {
        // The pass still uses the animators of its batch: nothing is destroyed meanwhile.
        DisallowImmediateDestroy guard;
        go->SendMessage(kOnAnimatorMove, MessageData::None());
        handled = true;
    }
    {
        DisallowImmediateDestroy guard;
        if (SendBehaviourMessages(8))
            handled = true;
    }
    Transform* t = OwnTransform();
    if (!handled && t != nullptr && IsInitialized())
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        if (m_GenericBindings != nullptr && m_Output != nullptr && m_Output->values != nullptr && RootHasAnimatedParts(*m_GenericBindings, m_ApplyRootMotion))
            WriteRootTransformBindings(*m_GenericBindings, *m_Output->values, *t, m_ApplyRootMotion);
    }
    if (t != nullptr && m_AvatarBound)
        t->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    m_InCallback &= ~kInRootMotionStep;
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_InCallback & kInRootMotionStep) == 0)
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* t = OwnTransform();
    if (go == nullptr || t == nullptr)
        return;
    RootMotionData data;
    data.deltaPosition = m_DeltaPosition;
    data.targetRotation = NormalizeOrIdentity(m_RootRotation);
    data.gravityWeight = m_GravityWeight;
    data.didApply = false;
    go->SendMessage(kOnAnimatorMoveBuiltin, MessageData::Pointer(kMessageParamRootMotion, &data));
    if (data.didApply)
        return;
    const bool still = m_Velocity.x == 0 && m_Velocity.y == 0 && m_Velocity.z == 0 && m_AngularVelocity.x == 0 && m_AngularVelocity.y == 0 &&
                       m_AngularVelocity.z == 0;
    if (m_GenericBindings != nullptr && m_GenericBindings->hasRectTransform && still)
        return;
    t->SetPositionAndRotationAlias(m_RootPosition, NormalizeOrIdentity(m_RootRotation));
}

void Animator::WriteJob(void* animator)
{
    Animator& a = *static_cast<Animator*>(animator);
    if (!a.m_PoseNeedsWrite)
        return;
    a.m_PoseNeedsWrite = false;
    if (a.m_GenericBindings == nullptr || a.m_Output == nullptr || a.m_Output->values == nullptr)
        return;
    if (a.m_HasTransformHierarchy)
    {
        // The retargeted human skeleton below the root, then the generic transform curves; the
        // animator's own transform is written by the root-motion step.
        if (a.m_Humanoid && a.m_AvatarBindings != nullptr && a.m_AvatarWorkspace != nullptr && a.m_AvatarWorkspace->avatarPose != nullptr)
            WriteSkeletonPoseToTransforms(*a.m_AvatarBindings, *a.m_AvatarWorkspace->avatarPose, 1);
        a.WriteTransformValues();
        return;
    }
    // Without a hierarchy the pose stays in the avatar skeleton, in world terms.
    AvatarWorkspace* workspace = a.m_AvatarWorkspace;
    const AvatarConstant* constant = a.m_AvatarConstant;
    if (workspace == nullptr || workspace->avatarPose == nullptr || constant == nullptr || constant->m_AvatarSkeleton.IsNull() ||
        a.m_GenericBindings->skeletonValues == nullptr)
        return;
    const skeleton::Skeleton& s = *constant->m_AvatarSkeleton;
    const skeleton::SkeletonPose* defaults = !constant->m_DefaultPose.IsNull() ? constant->m_DefaultPose.Get()
                                                                               : (constant->m_AvatarSkeletonPose.IsNull() ? nullptr : constant->m_AvatarSkeletonPose.Get());
    if (defaults == nullptr || a.m_GenericBindings->skeletonValueCount < s.m_Count)
        return;
    SkeletonPose& pose = *workspace->avatarPose;
    // A humanoid's human bones come from the retargeted human pose.
    const int32_t* skip = a.m_Humanoid && !constant->m_HumanSkeletonReverseIndexArray.IsNull() && constant->m_HumanSkeletonReverseIndexCount >= s.m_Count
                              ? constant->m_HumanSkeletonReverseIndexArray.Get()
                              : nullptr;
    if (a.m_Humanoid && skip == nullptr)
        return;
    SkeletonPoseFromValues(s, *defaults, *a.m_Output->values, a.m_GenericBindings->skeletonValues, pose, skip, 1);
    if (!a.m_Humanoid)
        pose.m_X[0] = RootStateX(a.m_RootPosition, a.m_RootRotation, a.m_RootScale);
    skeleton::SkeletonPoseLocalToGlobal(s, pose, pose);
    a.m_PoseWritten = true;
}

void Animator::FlushJob(void* animator) { static_cast<Animator*>(animator)->WriteMainThread(); }

void Animator::HumanPoseJob(void* animator)
{
    Animator& a = *static_cast<Animator*>(animator);
    AvatarWorkspace& workspace = *a.m_AvatarWorkspace;
    AvatarMemory& memory = *a.m_AvatarMemory;
    const AnimationOutput& output = *a.m_Output;
    // With a hierarchy the pose is local to the animator's transform; without one it is placed in the world.
    memory.m_AvatarX = a.m_HasTransformHierarchy ? math::xform() : RootStateX(a.m_RootPosition, a.m_RootRotation, a.m_RootScale);
    *workspace.humanPose = *output.humanPose;
    *workspace.humanPoseCopy = output.humanPoseBase != nullptr ? *output.humanPoseBase : *output.humanPose;
    if (workspace.motion != nullptr && output.motion != nullptr)
        *workspace.motion = *output.motion;
    bool singleLayer = true;
    if (a.m_ControllerPlayable != nullptr && a.m_ControllerPlayable->GetConstant() != nullptr)
        singleLayer = a.m_ControllerPlayable->GetConstant()->m_LayerArray.size() <= 1;
    ComputeRootAndPivot(*a.m_AvatarConstant, *a.m_AvatarInput, memory, *a.m_AvatarOutput, workspace);
    EvaluateHumanPoseStage(*a.m_AvatarConstant, *a.m_AvatarInput, workspace, memory, *a.m_AvatarOutput, singleLayer);
}

void Animator::IKJob(void* animator)
{
    Animator& a = *static_cast<Animator*>(animator);
    if (!a.m_IKPassRequested || a.m_AvatarWorkspace == nullptr)
        return;
    EvaluateGoalsAndIK(*a.m_AvatarConstant, *a.m_AvatarInput, *a.m_AvatarWorkspace, *a.m_AvatarMemory, *a.m_AvatarOutput, a.m_InitialIKPass);
    RetargetHumanToAvatarPose(*a.m_AvatarConstant, *a.m_AvatarInput, *a.m_AvatarWorkspace, *a.m_AvatarMemory, *a.m_AvatarOutput);
    a.m_AvatarMemory->m_FirstEval = false;
}

void Animator::RunIKCallback(int layer)
{
    m_InCallback |= kInIKPass;
    // The pass still uses this animator and the others of its batch: nothing is destroyed meanwhile.
    DisallowImmediateDestroy guard;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && (go->GetSupportedMessages() & kScriptHandlesAnimatorIK) != 0)
        go->SendMessage(kOnAnimatorIK, MessageData::Int(layer));
    if (IsInitialized())
        SendBehaviourMessages(16, layer);
    m_InCallback &= ~kInIKPass;
}

void Animator::WriteTransformValues()
{
    PrefetchTransformBindings(*m_GenericBindings);
    WriteTransformBindings(*m_GenericBindings, *m_Output->values, OwnTransform());
}

void Animator::WriteMainThread()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || m_GenericBindings == nullptr || m_Output == nullptr || m_Output->values == nullptr)
        return;
    WriteGenericFloatCurves(m_GenericBindings->floats, m_GenericBindings->floatCount, *m_Output->values);
    if (m_GenericBindings == nullptr || m_Output == nullptr)
        return; // a written field's reaction cleared the bindings
    WriteGenericPPtrCurves(m_GenericBindings->pptrs, m_GenericBindings->pptrCount, *m_Output->values);
    if (m_HasTransformHierarchy)
    {
        if (Transform* t = OwnTransform())
            FlushTransformChanges(*t);
        return;
    }
    SkeletonPose* temporary = nullptr;
    SkeletonPose* pose = GetGlobalSkeletonPose(temporary);
    if (pose != nullptr && m_AvatarBindings != nullptr && m_GenericBindings != nullptr)
        WriteExposedTransforms(*m_AvatarBindings, *m_GenericBindings, *pose);
    ReleaseSkeletonPose(temporary);
}

namespace
{
// The state messages in the order they are sent.
constexpr uint32_t kBehaviourMessages[] = {kStateExitMessage, kStateEnterMessage, kStateUpdateMessage, kStateMoveMessage, kStateIKMessage};
} // namespace

bool Animator::SendBehaviourMessages(uint32_t mask, int ikLayer)
{
    bool called = false;
    CollectControllerPlayables();
    // Most controllers have no behaviours: nothing to copy or walk.
    if (std::none_of(m_ControllerPlayables.begin(), m_ControllerPlayables.end(), [](AnimatorControllerPlayable* p) { return p != nullptr && p->HasBehaviours(); }))
        return false;
    dynamic_array<AnimatorControllerPlayable*> playables(m_ControllerPlayables);
    for (AnimatorControllerPlayable* p : playables)
    {
        if (p == nullptr || !p->HasBehaviours() || !p->HasMemory())
            continue;
        const ControllerConstant* constant = p->GetConstant();
        ControllerMemory* memory = p->GetMemory();
        ControllerWorkspace* workspace = p->GetWorkspace();
        if (constant == nullptr || memory == nullptr || workspace == nullptr)
            continue;
        const bool firstEval = memory->m_FirstEval == 1;
        for (uint32_t l = 0; l < constant->m_LayerArray.size() && p->HasMemory(); ++l)
        {
            if (ikLayer >= 0 && int(l) != ikLayer)
                continue;
            if (constant->m_LayerArray.Pointer(l).IsNull())
                continue;
            const LayerConstant& layer = constant->m_LayerArray[l];
            if (layer.m_StateMachineMotionSetIndex != 0 || layer.m_StateMachineIndex >= memory->StateMachineCount() ||
                layer.m_StateMachineIndex >= workspace->stateMachineCount)
                continue;
            const StateMachineMemory& machine = memory->StateMachine(layer.m_StateMachineIndex);
            const StateMachineOutput& output = *workspace->stateMachineOutputs[layer.m_StateMachineIndex];
            const bool inTransition = machine.m_InTransition;
            for (const uint32_t message : kBehaviourMessages)
            {
                if ((mask & message) == 0 || !p->HasMemory())
                    continue;
                // Which states hear it: 0 current, 1 next, 2 the state just left.
                int slots[2] = {-1, -1};
                if (message == kStateExitMessage)
                    slots[0] = output.eventCode == kStateEventExit ? 2 : -1;
                else if (message == kStateEnterMessage)
                {
                    if (output.nextEventCode == kStateEventEnter)
                        slots[0] = inTransition ? 1 : 0;
                    else if (firstEval)
                        slots[0] = 0;
                }
                else
                {
                    slots[0] = 0;
                    slots[1] = inTransition ? 1 : -1;
                }
                for (int slot : slots)
                {
                    AnimatorStateInfo info;
                    if (slot < 0 || !p->GetAnimatorStateInfo(int(l), slot, info))
                        continue;
                    called = SendStateMessage(BehaviourMessageDispatcher{this, p}, info, int(l), message) || called;
                }
            }
        }
    }
    return called;
}
