// The content reader over the player's engine: every class and script class the player can store is
// described in JSON and read back into a new object equal to its twin that the C++ field list wrote,
// the stored layouts the build checks against are this engine's, and descriptions that do not fit are
// refused naming the field.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tools/Content/ContentLayouts.h"
#include "Tools/Content/LiveLayouts.h"
#include "Tools/Content/PlayerEngine.h"

namespace
{
using Content::Json;

class ContentEngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"ContentReaderTests"};
        StartContentPlayerEngine(1, argv);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ContentEngineEnvironment());

// An object deleted at the end of the scope.
struct Made
{
    explicit Made(Object* made) : object(made) {}
    ~Made()
    {
        if (object != nullptr)
            DeleteObject(object);
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    Object* object;
};

bool IsLeaf(TypeTreeIterator node) { return node.FirstChild().IsNull() && !node.IsArray(); }

// A value of every field of a tree, each number another: texts, counts of one element for structs
// and two for plain values, references null.
Json Synthesize(TypeTreeIterator node, int& counter, bool root = false)
{
    ++counter;
    if (IsLeaf(node) && !root)
    {
        const std::string type = node.Type();
        if (type == "bool")
            return counter % 2 == 0;
        if (type == "float" || type == "double")
            return counter + 0.5;
        return counter % 100 + 1;
    }
    if (Content::IsReferenceNode(node))
        return nullptr;
    TypeTreeIterator array = node.IsArray() ? node : node.FirstChild();
    if (!array.IsNull() && array.IsArray() && (node.IsArray() || array.Next().IsNull()))
    {
        TypeTreeIterator element = array.FirstChild().Next();
        if (std::strcmp(node.Type(), "string") == 0)
            return "text " + std::to_string(counter);
        Json list = Json::array();
        const int count = IsLeaf(element) ? 2 : 1;
        for (int i = 0; i < count; ++i)
            list.push_back(Synthesize(element, counter));
        return list;
    }
    Json object = Json::object();
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        object[child.Name()] = Synthesize(child, counter);
    return object;
}

std::string NameOf(const Content::StoredLayout& layout) { return layout.IsScript() ? layout.FullScriptName() : layout.className; }

TEST(ContentReader, EveryStoredClassIsDescribedAndReadBackAsItsCppWrittenTwin)
{
    std::vector<std::string> problems;
    const Content::LayoutCatalogue live = Content::BuildLiveLayouts(&problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GT(live.Layouts().size(), 200u);
    for (const std::unique_ptr<Content::StoredLayout>& layout : live.Layouts())
    {
        SCOPED_TRACE(NameOf(*layout));
        std::unique_ptr<Made> twin = std::make_unique<Made>(Content::ProduceForLayout(*layout));
        ASSERT_NE(twin->object, nullptr);
        {
            // Values of every field read by the C++ field list (which may refuse some, as it refuses
            // damaged data); what it keeps is the twin.
            int counter = 0;
            const Json synthetic = Synthesize(layout->tree.Root(), counter, true);
            Content::EncodeContext context;
            Content::EncodedObject encoded;
            try
            {
                encoded = Content::EncodeStored(layout->tree, synthetic, nullptr, context);
            }
            catch (const Content::FieldError& e)
            {
                FAIL() << e.field << ": " << e.what();
            }
            Content::ReadObject(*twin->object, encoded.bytes);
        }
        // A class may settle values it keeps only on a second read of what it wrote (a clip's curves
        // sorted into its streams): the twin is the object once its stored form reads back as itself.
        std::vector<uint8_t> twinBytes = Content::WriteObject(*twin->object);
        for (int round = 0; round < 3; ++round)
        {
            auto again = std::make_unique<Made>(Content::ProduceForLayout(*layout));
            Content::ReadObject(*again->object, twinBytes);
            const std::vector<uint8_t> bytes = Content::WriteObject(*again->object);
            twin = std::move(again);
            if (bytes == twinBytes)
                break;
            twinBytes = bytes;
        }
        TypeTree twinTree;
        Content::TypeTreeOf(*twin->object, twinTree);
        // The description is the twin's stored values; a new object reads it.
        const Json description = Content::DecodeStored(twinTree, twinBytes);
        Made read(Content::ProduceForLayout(*layout));
        ASSERT_NO_THROW(Content::FillObject(*read.object, description));
        TypeTree readTree;
        Content::TypeTreeOf(*read.object, readTree);
        EXPECT_EQ(Content::TypeTreeToJson(readTree), Content::TypeTreeToJson(twinTree));
        EXPECT_TRUE(Content::WriteObject(*read.object) == twinBytes);
        // And the catalogue's layout encodes it to the same bytes.
        Content::EncodeContext context;
        context.elementDefault = [&layout](const std::string& path) { return layout->ElementDefault(path); };
        EXPECT_TRUE(Content::EncodeStored(layout->tree, description, layout->defaults.get(), context).bytes == twinBytes);
    }
}

TEST(ContentReader, TheBuildsStoredLayoutsAreThisEnginesAndPinEveryClassVersion)
{
    const Content::LayoutCatalogue live = Content::BuildLiveLayouts();
    const Content::LayoutCatalogue& built = Content::BuiltLayouts();
    ASSERT_EQ(built.Layouts().size(), live.Layouts().size());
    for (const std::unique_ptr<Content::StoredLayout>& layout : live.Layouts())
    {
        SCOPED_TRACE(NameOf(*layout));
        const Content::StoredLayout* stored = layout->IsScript() ? built.FindScript(layout->FullScriptName()) : built.FindClass(layout->className);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(Content::TypeTreeToJson(stored->tree), Content::TypeTreeToJson(layout->tree));
        EXPECT_EQ(*stored->defaults, *layout->defaults);
        EXPECT_EQ(stored->elementDefaults, layout->elementDefaults);
    }
    // The versions a few classes store.
    EXPECT_EQ(built.FindClass("GameObject")->Version(), 4);
    EXPECT_EQ(built.FindClass("MonoBehaviour"), nullptr);
    EXPECT_EQ(built.FindScript("Image")->className, "MonoBehaviour");
}

// A behaviour of a script class with its script fields (the UI library's image) and a plain class.
TEST(ContentReader, FillsScriptFieldsAndNativeFieldsByTheirNames)
{
    const Content::LayoutCatalogue& built = Content::BuiltLayouts();
    Made image(Content::ProduceForLayout(*built.FindScript("Image")));
    Made material(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
    const Json before = Content::DecodeStored(built.FindScript("Image")->tree, Content::WriteObject(*image.object));
    const int materialID = material.object->GetInstanceID();
    Content::FillObject(*image.object,
                        Json::parse(R"({"m_Color": {"r": 0.25, "g": 0.5}, "m_RaycastTarget": false, "m_Type": 3, "m_FillAmount": 0.75,
                                        "m_Material": "the badge"})"),
                        [materialID](const Json& value, const std::string& type, const std::string&) {
                            EXPECT_EQ(value, "the badge");
                            EXPECT_EQ(type, "PPtr<$Material>");
                            Content::ReferenceAnswer answer;
                            answer.fileID = materialID;
                            return answer;
                        });
    TypeTree tree;
    Content::TypeTreeOf(*image.object, tree);
    const Json after = Content::DecodeStored(tree, Content::WriteObject(*image.object));
    EXPECT_EQ(after["m_Color"], Json::parse(R"({"r": 0.25, "g": 0.5, "b": 1.0, "a": 1.0})"));
    EXPECT_EQ(after["m_RaycastTarget"], 0);
    EXPECT_EQ(after["m_Type"], 3);
    EXPECT_EQ(after["m_FillAmount"], 0.75);
    EXPECT_EQ(after["m_Material"], Json::parse(R"({"m_FileID": )" + std::to_string(materialID) + R"(, "m_PathID": 0})"));
    // The fields it does not name keep their values.
    EXPECT_EQ(after["m_PreserveAspect"], before["m_PreserveAspect"]);
    EXPECT_EQ(after["m_Script"], before["m_Script"]);
    EXPECT_NE(static_cast<MonoBehaviour*>(image.object)->GetInstance(), nullptr);
}

TEST(ContentReader, ADescriptionThatDoesNotFitIsRefusedNamingTheFieldAndChangesNothing)
{
    const Content::LayoutCatalogue& built = Content::BuiltLayouts();
    Made button(Content::ProduceForLayout(*built.FindScript("Button")));
    const std::vector<uint8_t> before = Content::WriteObject(*button.object);
    const auto refuse = [](const Json&, const std::string&, const std::string& field) -> Content::ReferenceAnswer {
        throw Content::FieldError(field, "dangling reference: nothing is called 'Nowhere'");
    };
    struct Case
    {
        const char* description;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"m_Interactible": false})", "m_Interactible", "unknown field (the fields are m_GameObject, m_Enabled"},
        {R"({"m_Colors": {"m_NormalColour": {"r": 1}}})", "m_Colors.m_NormalColour", "unknown field (the fields are m_NormalColor"},
        {R"({"m_Interactable": "yes"})", "m_Interactable", "expects a whole number, not a text"},
        {R"({"m_Transition": 1.5})", "m_Transition", "expects a whole number, not a number with a fraction"},
        {R"({"m_Colors": 3})", "m_Colors", "expects an object of fields, not a number"},
        {R"({"m_OnClick": {"m_PersistentGroup": {"m_Entries": {"m_MethodName": "Go"}}}})", "m_OnClick.m_PersistentGroup.m_Entries",
         "expects an array, not an object"},
        {R"({"m_OnClick": {"m_PersistentGroup": {"m_Entries": [{"m_Target": "Nowhere"}]}}})",
         "m_OnClick.m_PersistentGroup.m_Entries[0].m_Target", "dangling reference: nothing is called 'Nowhere'"},
        {R"({"m_Enabled": 300})", "m_Enabled", "300 does not fit in UInt8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        try
        {
            Content::FillObject(*button.object, Json::parse(c.description), refuse);
            ADD_FAILURE() << "accepted";
        }
        catch (const Content::FieldError& e)
        {
            EXPECT_EQ(e.field, c.field);
            EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.message)), c.message) << e.what();
        }
        EXPECT_TRUE(Content::WriteObject(*button.object) == before);
    }
}

TEST(ContentReader, ANewElementOfAnArrayStartsFromTheValuesOfANewElement)
{
    const Content::LayoutCatalogue& built = Content::BuiltLayouts();
    Made button(Content::ProduceForLayout(*built.FindScript("Button")));
    Content::FillObject(*button.object, Json::parse(R"({"m_OnClick": {"m_PersistentGroup": {"m_Entries": [{"m_MethodName": "Submit"}]}}})"));
    TypeTree tree;
    Content::TypeTreeOf(*button.object, tree);
    const Json call = Content::DecodeStored(tree, Content::WriteObject(*button.object))["m_OnClick"]["m_PersistentGroup"]["m_Entries"][0];
    EXPECT_EQ(call["m_MethodName"], "Submit");
    // A stored listener is called at run time unless it says otherwise.
    EXPECT_EQ(call["m_CallState"], 2);
    EXPECT_EQ(call["m_Arguments"]["m_ObjectArgumentTypeName"], "");
}
} // namespace
