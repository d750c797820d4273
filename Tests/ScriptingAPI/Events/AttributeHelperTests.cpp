#include "ScriptingAPI/Attributes/AttributeHelperEngine.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

namespace AttributeHelperTestClasses
{
using namespace System;
using ZorvoEngine::MonoBehaviour;

class PartA : public ZorvoEngine::Component { ZORVO_CLASS(PartA, ZorvoEngine::Component) };
class PartB : public ZorvoEngine::Component { ZORVO_CLASS(PartB, ZorvoEngine::Component) };
class PartC : public ZorvoEngine::Component { ZORVO_CLASS(PartC, ZorvoEngine::Component) };

// Direct child of the behaviour base with one requirement; a grandchild adding its own.
class NeedsA : public MonoBehaviour { ZORVO_CLASS(NeedsA, MonoBehaviour) };
class NeedsBToo : public NeedsA { ZORVO_CLASS(NeedsBToo, NeedsA) };
// Two requirements on a direct child: no fixed three-entry form.
class NeedsTwo : public MonoBehaviour { ZORVO_CLASS(NeedsTwo, MonoBehaviour) };
class Plain : public MonoBehaviour { ZORVO_CLASS(Plain, MonoBehaviour) };
class SingleBase : public MonoBehaviour { ZORVO_CLASS(SingleBase, MonoBehaviour) };
class SingleMiddle : public SingleBase { ZORVO_CLASS(SingleMiddle, SingleBase) };
class SingleLeaf : public SingleMiddle { ZORVO_CLASS(SingleLeaf, SingleMiddle) };
class EditBase : public MonoBehaviour { ZORVO_CLASS(EditBase, MonoBehaviour) };
class EditLeaf : public EditBase { ZORVO_CLASS(EditLeaf, EditBase) };

ZORVO_DEFINE_CLASS_IN(PartA, "AttributeHelperTests.dll", "Tests", "PartA") {}
ZORVO_DEFINE_CLASS_IN(PartB, "AttributeHelperTests.dll", "Tests", "PartB") {}
ZORVO_DEFINE_CLASS_IN(PartC, "AttributeHelperTests.dll", "Tests", "PartC") {}
ZORVO_DEFINE_CLASS_IN(NeedsA, "AttributeHelperTests.dll", "Tests", "NeedsA")
{
    b.Attribute(New<ZorvoEngine::RequiresComponentAttribute>(Type::Of(PartA::StaticClass())));
}
ZORVO_DEFINE_CLASS_IN(NeedsBToo, "AttributeHelperTests.dll", "Tests", "NeedsBToo")
{
    b.Attribute(New<ZorvoEngine::RequiresComponentAttribute>(Type::Of(PartB::StaticClass())));
}
ZORVO_DEFINE_CLASS_IN(NeedsTwo, "AttributeHelperTests.dll", "Tests", "NeedsTwo")
{
    b.Attribute(New<ZorvoEngine::RequiresComponentAttribute>(Type::Of(PartA::StaticClass()),
                                                            Type::Of(PartB::StaticClass())));
    b.Attribute(New<ZorvoEngine::RequiresComponentAttribute>(Type::Of(PartC::StaticClass())));
}
ZORVO_DEFINE_CLASS_IN(Plain, "AttributeHelperTests.dll", "Tests", "Plain") {}
ZORVO_DEFINE_CLASS_IN(SingleBase, "AttributeHelperTests.dll", "Tests", "SingleBase") { b.Attribute(New<ZorvoEngine::SingleInstanceAttribute>()); }
ZORVO_DEFINE_CLASS_IN(SingleMiddle, "AttributeHelperTests.dll", "Tests", "SingleMiddle") {}
ZORVO_DEFINE_CLASS_IN(SingleLeaf, "AttributeHelperTests.dll", "Tests", "SingleLeaf") { b.Attribute(New<ZorvoEngine::SingleInstanceAttribute>()); }
ZORVO_DEFINE_CLASS_IN(EditBase, "AttributeHelperTests.dll", "Tests", "EditBase") { b.Attribute(New<ZorvoEngine::RunInEditModeAttribute>()); }
ZORVO_DEFINE_CLASS_IN(EditLeaf, "AttributeHelperTests.dll", "Tests", "EditLeaf") {}
} // namespace AttributeHelperTestClasses

namespace
{
using namespace System;
const bool g_AttributeHelperRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));
using namespace AttributeHelperTestClasses;
using ZorvoEngine::AttributeHelperEngine;

std::vector<ClassInfo*> Classes(const Ref<Array<Ref<Type>>>& a)
{
    std::vector<ClassInfo*> out;
    for (int32_t i = 0; i < a->get_Length(); ++i)
        out.push_back(Type::ClassOf((*a)[i]));
    return out;
}

TEST(AttributeHelperEngine, RequiredComponentsOfDirectChildKeepTheThreeSlots)
{
    auto r = AttributeHelperEngine::GetRequiredComponents(Type::Of(NeedsA::StaticClass()));
    ASSERT_TRUE(r.Get());
    EXPECT_EQ(Classes(r), (std::vector<ClassInfo*>{PartA::StaticClass(), nullptr, nullptr}));
}

TEST(AttributeHelperEngine, RequiredComponentsCollectOwnFirstAndDropNulls)
{
    auto r = AttributeHelperEngine::GetRequiredComponents(Type::Of(NeedsBToo::StaticClass()));
    ASSERT_TRUE(r.Get());
    EXPECT_EQ(Classes(r), (std::vector<ClassInfo*>{PartB::StaticClass(), PartA::StaticClass()}));

    r = AttributeHelperEngine::GetRequiredComponents(Type::Of(NeedsTwo::StaticClass()));
    ASSERT_TRUE(r.Get());
    EXPECT_EQ(Classes(r), (std::vector<ClassInfo*>{PartA::StaticClass(), PartB::StaticClass(), PartC::StaticClass()}));
}

TEST(AttributeHelperEngine, NoRequirementsIsNullNotEmpty)
{
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type::Of(Plain::StaticClass())).Get(), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type::Of(ZorvoEngine::MonoBehaviour::StaticClass())).Get(),
              nullptr);
}

TEST(AttributeHelperEngine, SingleInstanceOwnerIsTheBaseMostCarrier)
{
    auto owner = [](ClassInfo* c) {
        return Type::ClassOf(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type::Of(c)));
    };
    EXPECT_EQ(owner(SingleLeaf::StaticClass()), SingleBase::StaticClass());
    EXPECT_EQ(owner(SingleMiddle::StaticClass()), SingleBase::StaticClass());
    EXPECT_EQ(owner(Plain::StaticClass()), nullptr);
}

TEST(AttributeHelperEngine, EditModeIsInheritedFromABase)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type::Of(EditLeaf::StaticClass())));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type::Of(EditBase::StaticClass())));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(Type::Of(Plain::StaticClass())));
}

TEST(AttributeHelperEngine, NullClassRaisesNullReference)
{
    EXPECT_THROW(AttributeHelperEngine::CheckIsEditorScript(nullptr), ManagedException);
}

TEST(AttributeHelperEngine, HelpersAreFoundByNameInTheEngineImage)
{
    ZorvoEngine::RegisterAttributeHelperClasses();
    const ClassInfo* helper = AttributeHelperEngine::StaticClass();
    EXPECT_STREQ(helper->namespaze, "ZorvoEngine");
    Ref<Exception> e;
    Ref<Type> type = Type::Of(NeedsA::StaticClass());
    void* args[] = {type.Get()};
    Ref<Object> r = RuntimeInvoke(helper->FindMethod("CheckIsEditorScript"), nullptr, args, &e);
    EXPECT_FALSE(e.Get());
    ASSERT_TRUE(r.Get());
}
} // namespace
