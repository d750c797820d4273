// The script-component rules of adding, destroying and querying, against a stand-in scripting bridge.

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"
#include "Tests/Support/LogCapture.h"

using Zorvo::Component;
using Zorvo::GameObject;

namespace
{
struct FakeClass
{
    std::string name;
    std::string nameSpace;
    FakeClass* base = nullptr;
    bool behaviour = true;
    int scriptCheck = 0;
    bool editor = false;
    bool hasScript = true;
    FakeClass* disallowMultiple = nullptr;
    std::vector<FakeClass*> required;
};

struct ManagedException : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class FakeBridge : public ScriptComponentBridge
{
public:
    FakeClass* NewClass(const std::string& name, FakeClass* base = nullptr)
    {
        classes.push_back(std::make_unique<FakeClass>());
        FakeClass* k = classes.back().get();
        k->name = name;
        k->base = base;
        return k;
    }
    FakeClass* EngineClass(int classID)
    {
        FakeClass*& k = engineClasses[classID];
        if (k == nullptr)
        {
            k = NewClass(ClassIDToName(classID));
            k->nameSpace = "ZorvoEngine";
            k->behaviour = false;
        }
        return k;
    }
    static FakeClass* K(ScriptingClassPtr p) { return static_cast<FakeClass*>(p); }

    int GetExecutionOrder(Component&) override { return 0; }
    ScriptingClassPtr GetScriptClass(Component& c) override { return bound.count(&c) ? bound[&c] : nullptr; }
    ScriptingClassPtr GetManagedObjectClass(Component& c) override { return GetScriptClass(c); }
    bool IsDestructionBegun(Component& c) override { return destroying.count(&c) != 0; }
    void SetScript(Component& c, Object*, ScriptingClassPtr k) override { bound[&c] = K(k); }
    std::string GetClassName(ScriptingClassPtr k) override { return K(k)->name; }
    std::string GetFullClassName(ScriptingClassPtr k) override
    {
        return K(k)->nameSpace.empty() ? K(k)->name : K(k)->nameSpace + "." + K(k)->name;
    }
    std::string GetClassNamespace(ScriptingClassPtr k) override { return K(k)->nameSpace; }
    bool IsSubclassOf(ScriptingClassPtr k, ScriptingClassPtr base) override
    {
        for (FakeClass* walk = K(k); walk != nullptr; walk = walk->base)
            if (walk == base)
                return true;
        return false;
    }
    ScriptingClassPtr GetClassForClassID(int classID) override { return EngineClass(classID); }
    ScriptingClassPtr FindScriptClassByName(const char* name) override
    {
        for (auto& k : classes)
            if (k->behaviour && k->name == name)
                return k.get();
        return nullptr;
    }
    bool IsBehaviourScriptClass(ScriptingClassPtr k) override { return K(k)->behaviour; }
    void EnsureScriptForClass(ScriptingClassPtr k) override { K(k)->hasScript = true; }
    Object* FindMonoScript(ScriptingClassPtr k) override
    {
        if (!K(k)->hasScript || !K(k)->behaviour)
            return nullptr;
        Object*& script = scripts[K(k)];
        if (script == nullptr)
            script = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
        return script;
    }
    ScriptingClassPtr GetMonoScriptClass(Object& script) override
    {
        for (auto& entry : scripts)
            if (entry.second == &script)
                return entry.first;
        return nullptr;
    }
    FakeClass* ClassOfScript(Object& script) { return K(GetMonoScriptClass(script)); }
    int CheckScript(Object& script) override { return ClassOfScript(script)->scriptCheck; }
    bool IsEditorScript(Object& script) override { return ClassOfScript(script)->editor; }
    std::string GetScriptName(Object& script) override { return ClassOfScript(script)->name; }
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr k) override
    {
        return K(k)->disallowMultiple;
    }
    std::vector<ScriptingClassPtr> GetRequiredComponents(ScriptingClassPtr k) override
    {
        return std::vector<ScriptingClassPtr>(K(k)->required.begin(), K(k)->required.end());
    }
    void RaiseNullReferenceException(const char* message) override { throw ManagedException(message); }
    void RaiseZorvoException(const char* message) override { throw ManagedException(message); }

    std::vector<std::unique_ptr<FakeClass>> classes;
    std::map<int, FakeClass*> engineClasses;
    std::map<Component*, FakeClass*> bound;
    std::map<FakeClass*, Object*> scripts;
    std::set<Component*> destroying;
};

class ScriptComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScriptComponentBridge(&bridge);
        g = NewGameObject("Player");
    }
    void TearDown() override
    {
        DestroyObjectChecked(g);
        for (auto& entry : bridge.scripts)
            DeleteObject(entry.second);
        SetScriptComponentBridge(nullptr);
    }

    FakeBridge bridge;
    GameObject* g = nullptr;
};

TEST_F(ScriptComponentTest, ScriptsThatCannotBeAttachedAreRefused)
{
    struct Case
    {
        int check;
        bool editor;
        const char* message;
    };
    const Case cases[] = {
        {-3, false, "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the script!"},
        {0, true, "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-1, false, "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    FakeClass* mover = bridge.NewClass("Mover");
    for (const Case& c : cases)
    {
        mover->scriptCheck = c.check;
        mover->editor = c.editor;
        std::string error;
        EXPECT_EQ(AddComponent(*g, ClassID_MonoBehaviour, mover, &error), nullptr);
        EXPECT_EQ(error, c.message);
    }
    mover->scriptCheck = 0;
    mover->editor = false;
    Component* added = AddComponent(*g, ClassID_MonoBehaviour, mover);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(bridge.bound[added], mover);
    EXPECT_EQ(GetObjectDescription(added), "Player (Mover)");
    bridge.NewClass("Sub")->nameSpace = "Game";
    Component* sub = AddComponentByName(*g, "Sub");
    EXPECT_EQ(sub, g->GetComponentPtrAtIndex(2));
    EXPECT_EQ(GetObjectDescription(g->GetComponentPtrAtIndex(2)), "Player (Game.Sub)");
}

TEST_F(ScriptComponentTest, OnePerGameObjectClasses)
{
    FakeClass* controller = bridge.NewClass("Controller");
    FakeClass* special = bridge.NewClass("SpecialController", controller);
    controller->disallowMultiple = controller;
    special->disallowMultiple = controller;
    ASSERT_NE(AddComponent(*g, ClassID_MonoBehaviour, special), nullptr);
    std::string error;
    EXPECT_EQ(AddComponent(*g, ClassID_MonoBehaviour, controller, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Controller' to Player because a 'SpecialController' is already added to the game "
                     "object!\nA GameObject can only contain one 'Controller' component");

    GameObject* other = NewGameObject("Other");
    ASSERT_NE(AddComponent(*other, ClassID_MonoBehaviour, controller), nullptr);
    EXPECT_EQ(AddComponent(*other, ClassID_MonoBehaviour, special, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'SpecialController' to Other because a 'Controller' is already added to the game object!");
    DestroyObjectChecked(other);
}

TEST_F(ScriptComponentTest, DeclaredRequirementsAreCreatedFirstAndDoNotBlockRemoval)
{
    FakeClass* helper = bridge.NewClass("Helper");
    FakeClass* user = bridge.NewClass("User");
    FakeClass* noScript = bridge.NewClass("NoScript");
    noScript->hasScript = false;
    user->required = {bridge.EngineClass(ClassID_Rigidbody), helper, noScript};
    Component* added = AddComponent(*g, ClassID_MonoBehaviour, user);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(g->GetComponentCount(), 4);
    EXPECT_EQ(g->GetComponentClassIDAtIndex(1), ClassID_Rigidbody);
    EXPECT_EQ(bridge.bound[g->GetComponentPtrAtIndex(2)], helper);
    EXPECT_EQ(g->GetComponentPtrAtIndex(3), added);

    // Adding another User finds its requirements present.
    ASSERT_NE(AddComponent(*g, ClassID_MonoBehaviour, user), nullptr);
    EXPECT_EQ(g->GetComponentCount(), 5);

    // Script requirements are not consulted when removing.
    Component* helperComponent = g->GetComponentPtrAtIndex(2);
    int id = helperComponent->GetInstanceID();
    DestroyObjectChecked(helperComponent);
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);

    EXPECT_EQ(GetComponentByClassOrScript(*g, ClassID_MonoBehaviour, bridge.FindMonoScript(user)), added);
    EXPECT_EQ(GetComponentByClassOrScript(*g, ClassID_MonoBehaviour, bridge.FindMonoScript(helper)), nullptr);
    EXPECT_EQ(AsMonoBehaviour(added), added);
}

TEST_F(ScriptComponentTest, DestroyingAScriptTwiceIsRefused)
{
    Component* script = AddComponent(*g, ClassID_MonoBehaviour, bridge.NewClass("Once"));
    bridge.destroying.insert(script);
    LogCapture capture;
    DestroyObjectChecked(script);
    EXPECT_TRUE(capture.Contains("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                                 "OnDisable or OnDestroy."));
    EXPECT_EQ(g->GetComponentIndex(script), 1);
    bridge.destroying.clear();
}

TEST_F(ScriptComponentTest, AddComponentWithType)
{
    LogCapture capture;
    EXPECT_EQ(AddComponentWithType(*g, nullptr), nullptr);
    FakeClass* foreign = bridge.NewClass("Widget");
    foreign->behaviour = false;
    EXPECT_EQ(AddComponentWithType(*g, foreign), nullptr);
    EXPECT_EQ(AddComponentWithType(*g, bridge.EngineClass(ClassID_Mesh)), nullptr);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"AddComponent asking for invalid type",
                                        "AddComponent asking for \"Widget\" which is not a Zorvo engine type.",
                                        "Can't add component because 'Mesh' is not derived from Component."}));
    EXPECT_EQ(capture.Entries()[0].mode, 0x200);
    EXPECT_EQ(capture.Entries()[2].mode, 4);
    EXPECT_EQ(capture.Entries()[2].instanceID, g->GetInstanceID());

    FakeClass* script = bridge.NewClass("Fresh");
    script->hasScript = false;
    Component* added = AddComponentWithType(*g, script);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(script->hasScript);
    EXPECT_NE(AddComponentWithType(*g, bridge.EngineClass(ClassID_MeshFilter)), nullptr);
}

TEST_F(ScriptComponentTest, StringToTagForScripting)
{
    Object* previous = GetManagerFromSlot(kTagManager);
    TagManager* tags = static_cast<TagManager*>(ConstructObject<TagManager>(kMemBaseObject));
    tags->AssignNewInstanceID();
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    EXPECT_EQ(StringToTagForScripting("Player"), 6);
    EXPECT_EQ(StringToTagForScripting("Untagged"), 0);
    try
    {
        StringToTagForScripting("Nonexistent");
        ADD_FAILURE();
    }
    catch (const ManagedException& e)
    {
        EXPECT_STREQ(e.what(), "Tag: Nonexistent is not defined.");
    }
    try
    {
        StringToTagForScripting(nullptr);
        ADD_FAILURE();
    }
    catch (const ManagedException& e)
    {
        EXPECT_STREQ(e.what(), "Tag: tag name is null.");
    }
    SetManagerInSlot(kTagManager, previous);
    DeleteObject(tags);
}
} // namespace
