#include <gtest/gtest.h>

#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Bindings/AnimationStateBindings.h"
#include "Tests/Support/LogCapture.h"

using namespace ZorvoEngine;
using System::Ref;
using System::String;

TEST(AnimationEventScript, NewEventsAndTheirProperties)
{
    Ref<AnimationEvent> e = System::New<AnimationEvent>();
    EXPECT_EQ(e->get_time(), 0.0f);
    EXPECT_EQ(e->get_functionName()->ToUtf8(), "");
    EXPECT_EQ(e->get_stringParameter()->ToUtf8(), "");
    EXPECT_EQ(e->get_objectReferenceParameter().GetObject(), nullptr);
    EXPECT_EQ(e->get_floatParameter(), 0.0f);
    EXPECT_EQ(e->get_intParameter(), 0);
    EXPECT_EQ(e->get_messageOptions(), 0);
    EXPECT_FALSE(e->get_isFiredByLegacy());
    EXPECT_FALSE(e->get_isFiredByAnimator());

    // data and stringParameter are one field.
    e->set_data(String::New("a"));
    EXPECT_EQ(e->get_stringParameter()->ToUtf8(), "a");
    e->set_stringParameter(String::New("b"));
    EXPECT_EQ(e->get_data()->ToUtf8(), "b");

    // The dispatch's field block is sequential.
    EXPECT_LT(offsetof(AnimationEvent, m_Time), offsetof(AnimationEvent, m_FunctionName));
    EXPECT_LT(offsetof(AnimationEvent, m_StateSender), offsetof(AnimationEvent, m_AnimatorStateInfo));
    EXPECT_LT(offsetof(AnimationEvent, m_AnimatorStateInfo), offsetof(AnimationEvent, m_AnimatorClipInfo));
}

TEST(AnimationEventScript, SenderValuesLogWhenTheOtherSystemFired)
{
    Ref<AnimationEvent> e = System::New<AnimationEvent>();
    LogCapture log;
    EXPECT_EQ(e->get_animationState().GetObject(), nullptr);
    EXPECT_EQ(log.Size(), 1u);

    e->m_Source = kAnimationEventSourceLegacy;
    e->m_StateSender = System::NewUninitialized<AnimationState>();
    log.Clear();
    EXPECT_NE(e->get_animationState().GetObject(), nullptr);
    EXPECT_EQ(log.Size(), 0u);
    AnimatorClipInfo clip = e->get_animatorClipInfo();
    EXPECT_EQ(clip.m_ClipInstanceID, 0);
    EXPECT_EQ(clip.m_Weight, 0.0f);
    EXPECT_EQ(log.Size(), 1u);

    e->m_Source = kAnimationEventSourceAnimator;
    e->m_StateSender = nullptr;
    e->m_AnimatorStateInfo.m_FullPath = 77;
    log.Clear();
    EXPECT_TRUE(e->get_isFiredByAnimator());
    EXPECT_FALSE(e->get_isFiredByLegacy());
    EXPECT_EQ(e->get_animatorStateInfo().m_FullPath, 77);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(e->get_animationState().GetObject(), nullptr);
    EXPECT_EQ(log.Size(), 1u);
}

TEST(AnimationEventScript, HashOfNameAndTime)
{
    Ref<AnimationEvent> e = System::New<AnimationEvent>();
    e->set_functionName(String::New("abc"));
    EXPECT_EQ(e->GetHash(), 3179682);
    e->set_time(1.0f);
    EXPECT_EQ(e->GetHash(), 1068532898);
    e->set_functionName(nullptr);
    EXPECT_THROW(e->GetHash(), System::ManagedException);
}

TEST(AnimationEventScript, StateInfoMatchesNamesByHash)
{
    AnimatorStateInfo info{};
    info.m_Name = AnimatorNameHash(String::New("Run"));
    info.m_FullPath = AnimatorNameHash(String::New("Base Layer.Run"));
    info.m_Tag = AnimatorNameHash(String::New("moving"));
    EXPECT_TRUE(info.MatchesName(String::New("Run")));
    EXPECT_TRUE(info.MatchesName(String::New("Base Layer.Run")));
    EXPECT_FALSE(info.MatchesName(String::New("Walk")));
    EXPECT_TRUE(info.MatchesTag(String::New("moving")));
    EXPECT_EQ(AnimatorNameHash(nullptr), 0);
    EXPECT_EQ(AnimatorNameHash(String::New("")), 0);
    // zlib's crc32 of "abc".
    EXPECT_EQ(uint32_t(AnimatorNameHash(String::New("abc"))), 0x352441C2u);
}
