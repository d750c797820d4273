#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Attributes/AttributeHelperEngine.h"
#include "ScriptingAPI/Attributes/EngineAttributes.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Runtime.h"

#include <string_view>

namespace ZorvoEngine
{
using namespace System;

namespace
{
using Text = std::u16string;
using TextView = std::u16string_view;

// The frame format; the closer also closes the location, the member separator also separates a
// file name from its line number, and the line separator joins everything.
constexpr TextView kNamespaceSeparator = u".";
constexpr TextView kMemberSeparator = u":";
constexpr TextView kParameterOpener = u"(";
constexpr TextView kParameterSeparator = u", ";
constexpr TextView kCloser = u")";
constexpr TextView kLocationOpener = u" (at ";
constexpr TextView kLineSeparator = u"\n";

// The logging class's frames never show where they are.
constexpr TextView kNoLocationNamespace = u"ZorvoEngine";
constexpr TextView kNoLocationClass = u"Debug";

constexpr TextView kMessageSeparator = u": ";
constexpr TextView kRethrowPrefix = u"Rethrow as ";

constexpr TextView kSystemFramePrefixes[] = {
    u"at ZorvoEngine.Debug:",       u"at ZorvoEngine.Logger:",          u"at ZorvoEngine.DebugLogHandler:",
    u"at ZorvoEngine.MonoBehaviour:print", u"at ZorvoEngine.StackTraceUtility:", u"at System.",
};
constexpr TextView kSkipPrefix = u"at ZorvoEngine.Debug:Internal";
constexpr TextView kStopPrefix = u"at ZorvoEngine.SetupCoroutine:";
constexpr TextView kLocationMarker = u" (at";
constexpr TextView kWrapperMarkers[] = {u"(wrapper managed-to-native)", u"(wrapper delegate-invoke)",
                                        u"(wrapper runtime-invoke)"};
constexpr TextView kOpeningBracket = u"[";
constexpr TextView kClosingBracket = u"]";
constexpr TextView kCallPrefix = u"at ";
static_assert(kCallPrefix.size() == 3);
constexpr TextView kOffsetMarker = u" [0x";
constexpr TextView kUnknownFileSuffix = u" in <filename unknown>:0";
constexpr TextView kFileMarker = u" in: ";
static_assert(kFileMarker.size() == 5);

constexpr const char* kNullExceptionMessage = "The exception to describe is null";
constexpr const char* kNotExceptionMessage = "The object to describe is not an exception";

Text ToText(const Ref<String>& s) { return s.Get() ? Text(s->View()) : Text(); }
Text ToText(std::string_view utf8) { return ToText(String::New(utf8)); }
Ref<String> MakeString(const Text& t) { return String::New(TextView(t)); }

bool StartsWith(TextView s, TextView prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(TextView s, TextView suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

Text Trim(TextView s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsWhiteSpace(s[b]))
        ++b;
    while (e > b && IsWhiteSpace(s[e - 1]))
        --e;
    return Text(s.substr(b, e - b));
}

void RemoveAll(Text& s, TextView what)
{
    if (what.empty())
        return;
    for (size_t at = s.find(what); at != Text::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

bool IsSystemFrameText(TextView line)
{
    for (TextView prefix : kSystemFramePrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}
} // namespace

Ref<String> StackTraceUtility::s_ProjectFolder;

ZORVO_DEFINE_ENGINE_CLASS(StackTraceUtility)
{
    ZORVO_STATIC_FIELD(s_ProjectFolder, Private)
    ZORVO_METHOD(SetProjectFolder)
    ZORVO_METHOD(ExtractStackTrace)
    ZORVO_METHOD(ExtractStringFromExceptionInternal)
    ZORVO_METHOD(PostprocessStacktrace)
    ZORVO_METHOD(IsSystemFrame)
}

void StackTraceUtility::SetProjectFolder(const Ref<String>& folder) { s_ProjectFolder = folder; }

Ref<String> StackTraceUtility::FormatFrames(const std::vector<StackFrameInfo>& frames)
{
    Text out;
    out.reserve(255);
    const Text projectFolder = ToText(s_ProjectFolder);
    for (const StackFrameInfo& frame : frames)
    {
        if (frame.method == nullptr || frame.declaringClass == nullptr)
            continue;
        const Text ns = ToText(frame.declaringClass->namespaze ? frame.declaringClass->namespaze : "");
        const Text cls = ToText(frame.declaringClass->name ? frame.declaringClass->name : "");
        if (!ns.empty())
            out.append(ns).append(kNamespaceSeparator);
        out.append(cls).append(kMemberSeparator).append(ToText(frame.method->name)).append(kParameterOpener);
        for (size_t i = 0; i < frame.parameterTypeNames.size(); ++i)
        {
            if (i > 0)
                out.append(kParameterSeparator);
            out.append(ToText(frame.parameterTypeNames[i]));
        }
        out.append(kCloser);
        if (!frame.fileName.empty() && !(cls == kNoLocationClass && ns == kNoLocationNamespace))
        {
            Text file = ToText(frame.fileName);
            if (!projectFolder.empty() && StartsWith(file, projectFolder))
                file.erase(0, projectFolder.size());
            out.append(kLocationOpener).append(file).append(kMemberSeparator);
            out.append(ToText(std::to_string(frame.lineNumber))).append(kCloser);
        }
        out.append(kLineSeparator);
    }
    return MakeString(out);
}

Ref<String> StackTraceUtility::ExtractStackTrace()
{
    std::vector<RuntimeFrame> recorded = RuntimeCurrentFrames();
    // The innermost frame is the call into this class (this method, or the exception text that
    // asks for the current stack): it is not part of the trace.
    size_t first = 0;
    if (!recorded.empty() && recorded[0].method != nullptr && recorded[0].method->klass == StaticClass())
        first = 1;
    std::vector<StackFrameInfo> frames;
    frames.reserve(recorded.size() - first);
    for (size_t i = first; i < recorded.size(); ++i)
    {
        StackFrameInfo frame;
        frame.method = recorded[i].method;
        frame.declaringClass = recorded[i].method != nullptr ? recorded[i].method->klass : nullptr;
        if (frame.method != nullptr)
            for (const TypeRef& parameter : frame.method->parameters)
                frame.parameterTypeNames.push_back(RuntimeShortTypeName(parameter));
        if (recorded[i].file != nullptr)
            frame.fileName = recorded[i].file;
        frame.lineNumber = recorded[i].line;
        frames.push_back(std::move(frame));
    }
    return FormatFrames(frames);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(const Ref<Object>& exceptionObject, Ref<String>& message,
                                                           Ref<String>& stackTrace)
{
    if (!exceptionObject.Get())
        ThrowArgumentException(kNullExceptionMessage, nullptr);
    Ref<Exception> e = As<Exception>(exceptionObject);
    if (!e.Get())
        ThrowArgumentException(kNotExceptionMessage, nullptr);

    Text builder;
    const Ref<String> outerTrace = e->get_StackTrace();
    builder.reserve(outerTrace.Get() ? 2 * static_cast<size_t>(outerTrace->View().size()) : 512);

    Text messageText, text;
    for (; e.Get(); e = e->get_InnerException())
    {
        const Text trace = ToText(e->get_StackTrace());
        if (text.empty())
            text = trace;
        else
        {
            // Put in front in place: GCC 12 reports a false out-of-bounds copy for the moved
            // strings that operator+ builds here.
            text.insert(0, kLineSeparator);
            text.insert(0, trace);
        }
        Text m = ToText(e->GetClass()->name ? e->GetClass()->name : "");
        const Ref<String> own = e->get_Message();
        if (own.Get() && !Trim(own->View()).empty())
            m.append(kMessageSeparator).append(Text(own->View()));
        messageText = m;
        if (e->get_InnerException().Get())
        {
            text.insert(0, kLineSeparator);
            text.insert(0, m);
            text.insert(0, kRethrowPrefix);
        }
    }
    builder.append(text).append(kLineSeparator).append(ToText(ExtractStackTrace()));
    message = MakeString(messageText);
    stackTrace = MakeString(builder);
}

Ref<String> StackTraceUtility::ExceptionText(const Ref<Object>& exception)
{
    Ref<String> message, stack;
    ExtractStringFromExceptionInternal(exception, message, stack);
    return MakeString(ToText(message) + Text(kLineSeparator) + ToText(stack));
}

bool StackTraceUtility::IsSystemFrame(const Ref<Object>& line)
{
    Ref<String> s = Cast<String>(line);
    return s.Get() && IsSystemFrameText(s->View());
}

Ref<String> StackTraceUtility::PostprocessStacktrace(const Ref<String>& input, bool strip)
{
    if (!input.Get())
        return String::Empty();
    const TextView raw = input->View();
    std::vector<Text> lines;
    for (size_t start = 0;;)
    {
        const size_t end = raw.find(u'\n', start);
        lines.push_back(Trim(raw.substr(start, end == TextView::npos ? TextView::npos : end - start)));
        if (end == TextView::npos)
            break;
        start = end + 1;
    }
    const Text projectFolder = ToText(s_ProjectFolder);

    Text out;
    out.reserve(raw.size());
    for (size_t j = 0; j < lines.size(); ++j)
    {
        Text line = lines[j];
        if (line.empty() || line[0] == u'\n' || StartsWith(line, kSkipPrefix))
            continue;
        if (strip && StartsWith(line, kStopPrefix))
            break;
        if (strip && j + 1 < lines.size() && IsSystemFrameText(line))
        {
            if (IsSystemFrameText(lines[j + 1]))
                continue;
            const size_t at = line.find(kLocationMarker);
            if (at != Text::npos)
                line.erase(at);
        }
        bool wrapper = false;
        for (TextView marker : kWrapperMarkers)
            wrapper = wrapper || line.find(marker) != Text::npos;
        if (wrapper || (strip && StartsWith(line, kOpeningBracket) && EndsWith(line, kClosingBracket)))
            continue;
        if (StartsWith(line, kCallPrefix))
            line.erase(0, kCallPrefix.size());
        const size_t offset = line.find(kOffsetMarker);
        if (offset != Text::npos)
        {
            const size_t close = line.find(kClosingBracket, offset);
            if (close != Text::npos && close > offset)
                line.erase(offset, close + kClosingBracket.size() - offset);
        }
        RemoveAll(line, kUnknownFileSuffix);
        RemoveAll(line, projectFolder);
        for (char16_t& c : line)
            if (c == u'\\')
                c = u'/';
        const size_t file = line.rfind(kFileMarker);
        if (file != Text::npos)
        {
            line.erase(file, kFileMarker.size());
            line.insert(file, kLocationOpener);
            line.append(kCloser);
        }
        out.append(line).append(kLineSeparator);
    }
    return MakeString(out);
}

void RegisterScriptingAttributeClasses()
{
    StackTraceUtility::StaticClass();
    RegisterAttributeHelperClasses();
    RegisterEngineAttributeClasses();
}
} // namespace ZorvoEngine
