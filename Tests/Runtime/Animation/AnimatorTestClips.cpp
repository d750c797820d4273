#include "Tests/Runtime/Animation/AnimatorTestClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

AnimationClip* MakeFloatClip(const char* name, std::initializer_list<const char*> attributes)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    float value = 0;
    for (const char* attribute : attributes)
        record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, attribute, {{0, value}, {1, value + 1}})), value += 10;
    return MakeMuscleClip(record);
}

AnimationClip* MakeMoveClip(const char* name, const char* path, float y0, float y1)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    record.positionCurves.push_back(AnimationData::MakeVector3Curve(path, {0, 1}, {Vector3f(0, y0, 0), Vector3f(0, y1, 0)}));
    return MakeMuscleClip(record);
}

AnimationClip* MakeMuscleClip(AnimationData::AnimationClipRecord& record, int form)
{
    memory::ChainedAllocator allocator;
    AnimationData::BuildMuscleClip(record, AnimationData::MuscleClipForm(form), allocator);
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    clip->VirtualTransferRead(read);
    read.GetCache().End();
    clip->PostLoad(0);
    return clip;
}

