#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Text/Font.h"

namespace UIEventTest
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}


Ref<Font> MonoFont()
{
    std::vector<::CharacterInfo> glyphs;
    for (int c = 32; c < 127; ++c)
    {
        ::CharacterInfo g{};
        g.index = c;
        g.width = 10.0f;
        g.vert = Rectf(0.0f, -1.0f, 9.0f, -16.0f);
        g.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
        glyphs.push_back(g);
    }
    auto* font = static_cast<TextRenderingPrivate::Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetFontSize(20);
    font->SetLineSpacing(20.0f);
    font->SetAscent(16.0f);
    font->SetCharacterRects(glyphs.data(), glyphs.size());
    return CheckedCast<Font>(Ref<System::Object>(GetScriptingObjectOf(font)));
}

std::string EventText()
{
    std::string text;
    for (const std::string& e : Events())
        text += (text.empty() ? "" : " ") + e;
    return text;
}

ZORVO_DEFINE_CLASS_IN(BoxRaycaster, "UITests.dll", "UITests", "BoxRaycaster") {}

void BoxRaycaster::Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    for (size_t i = boxes.size(); i-- > 0;)
    {
        if (!boxes[i].rect.Contains(pointer->position))
            continue;
        RaycastRecord hit{};
        hit.gameObject = boxes[i].target;
        hit.raycaster = Ref<RaycasterBase>(this);
        hit.depth = int32_t(i);
        hit.screenPosition = pointer->position;
        hit.index = float(results->get_Count());
        results->Add(hit);
    }
}

ZORVO_DEFINE_CLASS_IN(Recorder, "UITests.dll", "UITests", "Recorder")
{
    b.Interface(IPointerEnterReceiver::StaticClass());
    b.Interface(IPointerExitReceiver::StaticClass());
    b.Interface(IPointerDownReceiver::StaticClass());
    b.Interface(IPointerUpReceiver::StaticClass());
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(ISelectReceiver::StaticClass());
    b.Interface(IDeselectReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(DragRecorder, "UITests.dll", "UITests", "DragRecorder")
{
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragEndReceiver::StaticClass());
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IDropReceiver::StaticClass());
}

void Recorder::Note(const char* kind)
{
    Events().push_back(get_gameObject()->get_name()->ToUtf8() + ":" + kind);
    if (hook)
        hook(kind);
}

ZORVO_DEFINE_CLASS_IN(ClickOnly, "UITests.dll", "UITests", "ClickOnly")
{
    b.Interface(IPointerClickReceiver::StaticClass());
}

void ClickOnly::OnPointerClicked(const Ref<PointerEventRecord>&)
{
    Events().push_back(get_gameObject()->get_name()->ToUtf8() + ":click");
}
} // namespace UIEventTest
