#include "Tools/TestGameServer/Scenario.h"

#include "Platform/Managed/String.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>

namespace Tools
{
namespace
{
// Splits a line into words at blanks; double quotes keep blanks inside a word (\" and \\ escape).
bool ScenarioWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char ch = line[i];
        if (quoted)
        {
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else if (ch == '"')
                quoted = false;
            else
                word += ch;
            continue;
        }
        if (ch == '"')
        {
            quoted = true;
            inWord = true;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\r')
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += ch;
        inWord = true;
    }
    if (quoted)
    {
        error = "a quote is not closed";
        return false;
    }
    if (inWord)
        words.push_back(word);
    return true;
}

bool ScenarioInteger(const std::string& text, long long lo, long long hi, long long& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long v = hex ? static_cast<long long>(std::strtoull(text.c_str() + 2, &end, 16))
                            : std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ScenarioPair(const std::string& text, uint8_t& main, uint8_t& sub)
{
    const size_t comma = text.find(',');
    long long m = 0;
    long long s = 0;
    if (comma == std::string::npos || !ScenarioInteger(text.substr(0, comma), 0, 255, m) ||
        !ScenarioInteger(text.substr(comma + 1), 0, 255, s))
        return false;
    main = static_cast<uint8_t>(m);
    sub = static_cast<uint8_t>(s);
    return true;
}

void ScenarioUnits(ByteWriter& w, const std::u16string& units)
{
    for (char16_t u : units)
        w.U16(static_cast<uint16_t>(u));
}

bool ScenarioToken(const std::string& token, ByteWriter& w, std::string& error)
{
    const size_t colon = token.find(':');
    if (colon == std::string::npos)
    {
        error = "no kind in \"" + token + "\"";
        return false;
    }
    const std::string kind = token.substr(0, colon);
    const std::string value = token.substr(colon + 1);
    long long v = 0;
    struct IntKind
    {
        const char* name;
        long long lo;
        long long hi;
        int bytes;
    };
    static const IntKind kInts[] = {
        {"u8", 0, 255, 1},           {"i8", -128, 127, 1},          {"u16", 0, 65535, 2},
        {"i16", -32768, 32767, 2},   {"u32", 0, 4294967295LL, 4},   {"i32", -2147483648LL, 2147483647LL, 4},
    };
    for (const IntKind& k : kInts)
        if (kind == k.name)
        {
            if (!ScenarioInteger(value, k.lo, k.hi, v))
            {
                error = "\"" + token + "\" is not a " + kind + " value";
                return false;
            }
            const uint64_t u = static_cast<uint64_t>(v);
            for (int i = 0; i < k.bytes; ++i)
                w.U8(static_cast<uint8_t>(u >> (8 * i)));
            return true;
        }
    if (kind == "f32" || kind == "f64")
    {
        char* end = nullptr;
        const double d = std::strtod(value.c_str(), &end);
        if (value.empty() || end == nullptr || *end != '\0')
        {
            error = "\"" + token + "\" is not a number";
            return false;
        }
        if (kind == "f64")
            w.F64(d);
        else
        {
            const float f = static_cast<float>(d);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            w.U32(bits);
        }
        return true;
    }
    if (kind == "str")
    {
        const std::u16string units = System::Utf8ToUtf16(value);
        if (units.size() > 65535)
        {
            error = "a text of more than 65535 units";
            return false;
        }
        w.U16(static_cast<uint16_t>(units.size()));
        ScenarioUnits(w, units);
        return true;
    }
    if (kind == "fixed")
    {
        const size_t second = value.find(':');
        if (second == std::string::npos || !ScenarioInteger(value.substr(0, second), 0, 65535, v))
        {
            error = "\"" + token + "\" is not fixed:COUNT:TEXT";
            return false;
        }
        std::u16string units = System::Utf8ToUtf16(value.substr(second + 1));
        if (units.size() > static_cast<size_t>(v))
        {
            error = "\"" + token + "\" is longer than its count";
            return false;
        }
        units.resize(static_cast<size_t>(v), u'\0');
        ScenarioUnits(w, units);
        return true;
    }
    if (kind == "hex")
    {
        if (value.size() % 2 != 0)
        {
            error = "\"" + token + "\" has an odd number of digits";
            return false;
        }
        for (size_t i = 0; i < value.size(); i += 2)
        {
            long long b = 0;
            if (!std::isxdigit(static_cast<unsigned char>(value[i])) ||
                !std::isxdigit(static_cast<unsigned char>(value[i + 1])) ||
                !ScenarioInteger("0x" + value.substr(i, 2), 0, 255, b))
            {
                error = "\"" + token + "\" is not hexadecimal";
                return false;
            }
            w.U8(static_cast<uint8_t>(b));
        }
        return true;
    }
    if (kind == "zeros")
    {
        if (!ScenarioInteger(value, 0, 65535, v))
        {
            error = "\"" + token + "\" is not a count";
            return false;
        }
        for (long long i = 0; i < v; ++i)
            w.U8(0);
        return true;
    }
    if (kind == "profile")
    {
        const size_t second = value.find(':');
        if (second == std::string::npos || !ScenarioInteger(value.substr(0, second), 0, 4294967295LL, v) ||
            value.size() - second - 1 > 16)
        {
            error = "\"" + token + "\" is not profile:ID:NAME (at most 16 units)";
            return false;
        }
        w.Raw(TestGameServer::SampleProfile(static_cast<uint32_t>(v), value.substr(second + 1)));
        return true;
    }
    error = "unknown kind \"" + kind + "\"";
    return false;
}

// purse:NAME, pay:NAME:PRICE[:COUNT], spent:NAME:PRICE or refill:NAME of a purse the scenario has
// (slots: where an answer takes them; null where none may stand). Writes the amount from the purse's
// start (spent: the price, as a u8; refill: nothing spent, a u8 0).
bool ScenarioPurseToken(const std::string& token, const std::map<std::string, uint32_t>& purses,
                        std::vector<ScenarioPurseSlot>* slots, ByteWriter& w, std::string& error)
{
    if (!slots)
    {
        error = "\"" + token + "\" stands only in an expect line's answer";
        return false;
    }
    std::vector<std::string> parts;
    for (size_t from = 0;;)
    {
        const size_t colon = token.find(':', from);
        parts.push_back(token.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    ScenarioPurseSlot slot;
    long long v = 0;
    slot.spent = parts[0] == "spent";
    slot.refill = parts[0] == "refill";
    const bool pay = slot.spent || parts[0] == "pay";
    if (slot.spent ? parts.size() != 3 : pay ? parts.size() < 3 || parts.size() > 4 : parts.size() != 2)
    {
        error = "\"" + token + "\" is not " +
                (slot.spent ? "spent:NAME:PRICE" : pay ? "pay:NAME:PRICE[:COUNT]" : slot.refill ? "refill:NAME" : "purse:NAME");
        return false;
    }
    slot.purse = parts[1];
    const auto purse = purses.find(slot.purse);
    if (purse == purses.end())
    {
        error = "no purse \"" + slot.purse + "\" before \"" + token + "\"";
        return false;
    }
    if (pay)
    {
        if (!ScenarioInteger(parts[2], 0, 4294967295LL, v))
        {
            error = "\"" + token + "\" has no price";
            return false;
        }
        slot.price = static_cast<uint32_t>(v);
        if (parts.size() == 4)
        {
            if (!ScenarioInteger(parts[3], 0, 65535, v))
            {
                error = "\"" + token + "\" has no count's place";
                return false;
            }
            slot.countAt = static_cast<int>(v);
        }
    }
    slot.offset = w.Data().size();
    const uint32_t left = purse->second > slot.price ? purse->second - slot.price : 0;
    if (slot.refill)
        w.U8(0);
    else if (slot.spent)
        w.U8(static_cast<uint8_t>(std::min<uint32_t>(purse->second - left, 255)));
    else
        w.U32(left);
    slots->push_back(slot);
    return true;
}

// echo:PLACE (echoes: where an answer takes them; null where none may stand). Writes an empty text.
bool ScenarioEchoToken(const std::string& token, std::vector<ScenarioEchoSlot>* echoes, ByteWriter& w, std::string& error)
{
    if (!echoes)
    {
        error = "\"" + token + "\" stands only in an expect line's answer";
        return false;
    }
    ScenarioEchoSlot slot;
    const std::string place = token.substr(5);
    for (size_t from = 0;;)
    {
        const size_t plus = place.find('+', from);
        const std::string step = place.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        long long v = 0;
        if (step == "s")
            slot.steps.push_back(-1);
        else if (ScenarioInteger(step, 0, 65535, v))
            slot.steps.push_back(static_cast<int>(v));
        else
        {
            error = "\"" + token + "\" is not echo:PLACE (bytes or s, joined by +)";
            return false;
        }
        if (plus == std::string::npos)
            break;
        from = plus + 1;
    }
    slot.offset = w.Data().size();
    w.U16(0);
    echoes->push_back(slot);
    return true;
}

// copy:AT:SIZE (echoes as for echo:PLACE). Writes SIZE zero bytes.
bool ScenarioCopyToken(const std::string& token, std::vector<ScenarioEchoSlot>* echoes, ByteWriter& w, std::string& error)
{
    if (!echoes)
    {
        error = "\"" + token + "\" stands only in an expect line's answer";
        return false;
    }
    const size_t colon = token.find(':', 5);
    long long at = 0, size = 0;
    if (colon == std::string::npos || !ScenarioInteger(token.substr(5, colon - 5), 0, 65535, at) ||
        !ScenarioInteger(token.substr(colon + 1), 1, 64, size))
    {
        error = "\"" + token + "\" is not copy:AT:SIZE (SIZE 1-64)";
        return false;
    }
    ScenarioEchoSlot slot;
    slot.offset = w.Data().size();
    slot.copyAt = static_cast<size_t>(at);
    slot.copySize = static_cast<size_t>(size);
    for (long long i = 0; i < size; ++i)
        w.U8(0);
    echoes->push_back(slot);
    return true;
}

bool ScenarioTokens(const std::vector<std::string>& words, size_t from, size_t to, Bytes& out, std::string& error,
                    const std::map<std::string, uint32_t>& purses = {}, std::vector<ScenarioPurseSlot>* slots = nullptr,
                    std::vector<ScenarioEchoSlot>* echoes = nullptr)
{
    ByteWriter w;
    for (size_t i = from; i < to; ++i)
    {
        const std::string& word = words[i];
        if (word.rfind("echo:", 0) == 0)
        {
            if (!ScenarioEchoToken(word, echoes, w, error))
                return false;
            continue;
        }
        if (word.rfind("copy:", 0) == 0)
        {
            if (!ScenarioCopyToken(word, echoes, w, error))
                return false;
            continue;
        }
        if (word.rfind("purse:", 0) == 0 || word.rfind("pay:", 0) == 0 || word.rfind("spent:", 0) == 0 ||
            word.rfind("refill:", 0) == 0)
        {
            if (!ScenarioPurseToken(word, purses, slots, w, error))
                return false;
            continue;
        }
        if (!ScenarioToken(word, w, error))
            return false;
    }
    out = w.Data();
    return true;
}

// [after MS] M,S TOKENS... | close | none, from words[from, to). An answer (purses given) may tell
// and pay from the scenario's purses.
bool ScenarioFrameWords(const std::vector<std::string>& words, size_t from, size_t to, ScenarioFrame& frame,
                        bool& none, std::string& error, const std::map<std::string, uint32_t>* purses = nullptr)
{
    none = false;
    size_t i = from;
    if (i < to && words[i] == "after")
    {
        long long ms = 0;
        if (i + 1 >= to || !ScenarioInteger(words[i + 1], 0, 3600000, ms))
        {
            error = "\"after\" wants milliseconds";
            return false;
        }
        frame.afterMs = static_cast<int>(ms);
        i += 2;
    }
    if (i < to && words[i] == "first")
    {
        frame.first = true;
        ++i;
    }
    if (i < to && words[i] == "game")
    {
        frame.game = true;
        for (++i; i < to;)
        {
            ScenarioFrame::GameTiming timing;
            const bool later = words[i] == "later";
            if ((!later && words[i] != "drop") || i + 1 >= to || !ScenarioPair(words[i + 1], timing.main, timing.sub))
            {
                error = "\"game\" is followed by \"later M,S MS\" or \"drop M,S\"";
                return false;
            }
            long long ms = -1;
            if (later && (i + 2 >= to || !ScenarioInteger(words[i + 2], 0, 3600000, ms)))
            {
                error = "\"later\" wants a pair and milliseconds";
                return false;
            }
            timing.laterMs = static_cast<int>(ms);
            frame.gameTimings.push_back(timing);
            i += later ? 3 : 2;
        }
        return true;
    }
    if (i < to && (words[i] == "close" || words[i] == "none"))
    {
        if (i + 1 != to)
        {
            error = "\"" + words[i] + "\" stands alone";
            return false;
        }
        frame.close = words[i] == "close";
        none = words[i] == "none";
        return true;
    }
    if (i >= to || !ScenarioPair(words[i], frame.main, frame.sub))
    {
        error = "a frame starts with MAIN,SUB";
        return false;
    }
    return purses ? ScenarioTokens(words, i + 1, to, frame.payload, error, *purses, &frame.purses, &frame.echoes)
                  : ScenarioTokens(words, i + 1, to, frame.payload, error);
}

bool ScenarioLine(const std::vector<std::string>& words, int number, Scenario& out, std::string& error)
{
    const std::string& verb = words[0];
    if (verb == "silent" && words.size() == 1)
    {
        out.silent = true;
        return true;
    }
    if (verb == "name" && words.size() == 2)
    {
        out.name = words[1];
        return true;
    }
    if (verb == "push")
    {
        ScenarioFrame frame;
        bool none = false;
        if (!ScenarioFrameWords(words, 1, words.size(), frame, none, error))
            return false;
        if (!none)
            out.pushes.push_back(frame);
        return true;
    }
    if (verb == "purse")
    {
        long long amount = 0;
        if (words.size() != 3 || words[1].empty() || words[1].find(':') != std::string::npos ||
            !ScenarioInteger(words[2], 0, 4294967295LL, amount))
        {
            error = "purse wants NAME AMOUNT";
            return false;
        }
        if (!out.purses.emplace(words[1], static_cast<uint32_t>(amount)).second)
        {
            error = "a second purse \"" + words[1] + "\"";
            return false;
        }
        return true;
    }
    if (verb == "social" && words.size() == 1)
    {
        out.social = true;
        return true;
    }
    if (verb == "player")
    {
        long long id = 0;
        if (words.size() != 4 || !ScenarioInteger(words[2], 1, 4294967295LL, id) || words[3].size() > 16)
        {
            error = "player wants ACCOUNT ID NAME (at most 16 units)";
            return false;
        }
        out.players.push_back({words[1], static_cast<uint32_t>(id), words[3]});
        return true;
    }
    if (verb == "welcome")
    {
        SocialWelcome w;
        size_t i = 1;
        if (i < words.size() && words[i] == "after")
        {
            long long ms = 0;
            if (i + 1 >= words.size() || !ScenarioInteger(words[i + 1], 0, 3600000, ms))
            {
                error = "\"after\" wants milliseconds";
                return false;
            }
            w.afterMs = static_cast<int>(ms);
            i += 2;
        }
        if (i >= words.size() || !ScenarioPair(words[i], w.main, w.sub))
        {
            error = "welcome wants [after MS] MAIN,SUB TOKENS";
            return false;
        }
        // "self" stands for the player's id (u32), "now" for the current date (f64).
        for (++i; i < words.size(); ++i)
        {
            Bytes part;
            if (words[i] == "self")
            {
                w.selfOffsets.push_back(w.payload.size());
                part = Bytes(4, 0);
            }
            else if (words[i] == "now")
            {
                w.nowOffsets.push_back(w.payload.size());
                part = Bytes(8, 0);
            }
            else if (!ScenarioTokens(words, i, i + 1, part, error))
                return false;
            w.payload.insert(w.payload.end(), part.begin(), part.end());
        }
        out.welcome.push_back(std::move(w));
        return true;
    }
    if (verb == "expect")
    {
        ScenarioRule rule;
        rule.line = number;
        if (words.size() < 2 || !ScenarioPair(words[1], rule.main, rule.sub))
        {
            error = "expect wants MAIN,SUB";
            return false;
        }
        const size_t arrow = static_cast<size_t>(std::find(words.begin(), words.end(), "=>") - words.begin());
        if (arrow == words.size())
        {
            error = "expect wants \"=>\" and its answer";
            return false;
        }
        size_t i = 2;
        if (i < arrow && words[i] == "once")
        {
            rule.once = true;
            ++i;
        }
        if (i < arrow && words[i] == "if")
        {
            if (i + 1 >= arrow || words[i + 1] == "when" || words[i + 1] == "starts")
            {
                error = "\"if\" wants a mark";
                return false;
            }
            rule.ifMark = words[i + 1];
            i += 2;
        }
        if (i < arrow)
        {
            if (words[i] != "when" && words[i] != "starts")
            {
                error = "\"" + words[i] + "\" is neither once, if, when nor starts";
                return false;
            }
            rule.whenAtStart = words[i] == "starts";
            if (!ScenarioTokens(words, i + 1, arrow, rule.when, error))
                return false;
        }
        size_t start = arrow + 1;
        while (start <= words.size())
        {
            const size_t next = static_cast<size_t>(std::find(words.begin() + static_cast<std::ptrdiff_t>(start), words.end(), "=>") - words.begin());
            if (next - start >= 1 && (words[start] == "set" || words[start] == "unset"))
            {
                if (next - start != 2)
                {
                    error = "\"" + words[start] + "\" wants one mark";
                    return false;
                }
                (words[start] == "set" ? rule.setMarks : rule.unsetMarks).push_back(words[start + 1]);
                start = next + 1;
                continue;
            }
            ScenarioFrame frame;
            bool none = false;
            if (!ScenarioFrameWords(words, start, next, frame, none, error, &out.purses))
                return false;
            if (!none)
                rule.replies.push_back(frame);
            start = next + 1;
        }
        out.rules.push_back(std::move(rule));
        return true;
    }
    if (verb == "client")
    {
        if (words.size() < 2)
        {
            error = "client wants a step";
            return false;
        }
        out.clientSteps.push_back({std::vector<std::string>(words.begin() + 1, words.end()), number});
        return true;
    }
    error = "unknown line \"" + verb + "\"";
    return false;
}

Bytes ScenarioBytes(const ScenarioFrame& f)
{
    return f.close || f.game ? Bytes() : TestGameServer::Frame(f.main, f.sub, f.payload);
}

std::vector<TestGameServer::Send> ScenarioSends(const std::vector<ScenarioFrame>& frames)
{
    std::vector<TestGameServer::Send> sends;
    for (const ScenarioFrame& f : frames)
        sends.push_back({ScenarioBytes(f), f.afterMs, f.close});
    return sends;
}

// The counted text (u16 count of UTF-16 units, then the units) at the slot's place of the received
// payload, with its count; an empty text where the place or the text leaves the payload.
Bytes ScenarioEchoed(const ScenarioEchoSlot& slot, const Bytes& received)
{
    const auto textSize = [&received](size_t at) -> size_t {
        if (at + 2 > received.size())
            return 0;
        const size_t size = 2 + 2 * (size_t{received[at]} | size_t{received[at + 1]} << 8);
        return at + size <= received.size() ? size : 0;
    };
    size_t at = 0;
    for (const int step : slot.steps)
    {
        const size_t passed = step < 0 ? textSize(at) : size_t(step);
        if ((step < 0 && passed == 0) || at + passed > received.size())
            return Bytes{0, 0};
        at += passed;
    }
    const size_t size = textSize(at);
    if (size == 0)
        return Bytes{0, 0};
    return Bytes(received.begin() + static_cast<std::ptrdiff_t>(at), received.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// The answers with the purses of their connection told, and paid from in order: an amount never
// goes below nothing. The received texts they echo take the place of their empty ones.
std::vector<TestGameServer::Send> ScenarioSends(const std::vector<ScenarioFrame>& frames, const Bytes& received,
                                                std::map<std::string, uint32_t>& purses,
                                                const std::map<std::string, uint32_t>& starts)
{
    std::vector<TestGameServer::Send> sends;
    for (const ScenarioFrame& f : frames)
    {
        if ((f.purses.empty() && f.echoes.empty()) || f.close)
        {
            sends.push_back({ScenarioBytes(f), f.afterMs, f.close});
            continue;
        }
        ScenarioFrame told = f;
        for (const ScenarioPurseSlot& slot : f.purses)
        {
            const uint64_t count = slot.countAt < 0 ? 1
                                   : size_t(slot.countAt) < received.size() ? received[size_t(slot.countAt)]
                                                                            : 0;
            const uint64_t price = uint64_t{slot.price} * count;
            uint32_t& amount = purses[slot.purse];
            if (slot.refill)
            {
                const auto start = starts.find(slot.purse);
                amount = start == starts.end() ? 0 : start->second;
                told.payload[slot.offset] = 0;
                continue;
            }
            amount = amount > price ? static_cast<uint32_t>(amount - price) : 0;
            if (slot.spent)
            {
                const auto start = starts.find(slot.purse);
                const uint32_t paid = start == starts.end() ? 0 : start->second - std::min(start->second, amount);
                told.payload[slot.offset] = static_cast<uint8_t>(std::min<uint32_t>(paid, 255));
                continue;
            }
            for (int i = 0; i < 4; ++i)
                told.payload[slot.offset + size_t(i)] = static_cast<uint8_t>(amount >> (8 * i));
        }
        // From the last to the first, so that the offsets before each stay where the file put them.
        for (auto slot = f.echoes.rbegin(); slot != f.echoes.rend(); ++slot)
        {
            if (slot->copySize != 0)
            {
                for (size_t i = 0; i < slot->copySize; ++i)
                    told.payload[slot->offset + i] = slot->copyAt + i < received.size() ? received[slot->copyAt + i] : 0;
                continue;
            }
            const Bytes text = ScenarioEchoed(*slot, received);
            const auto at = told.payload.begin() + static_cast<std::ptrdiff_t>(slot->offset);
            told.payload.insert(told.payload.erase(at, at + 2), text.begin(), text.end());
        }
        sends.push_back({ScenarioBytes(told), f.afterMs, f.close});
    }
    return sends;
}
} // namespace

bool Scenario::ParseBytes(const std::string& tokens, Bytes& out, std::string& error)
{
    std::vector<std::string> words;
    return ScenarioWords(tokens, words, error) && ScenarioTokens(words, 0, words.size(), out, error);
}

bool Scenario::Parse(const std::string& text, Scenario& out, std::string& error)
{
    Scenario result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> words;
        std::string why;
        if (!ScenarioWords(line, words, why) || !ScenarioLine(words, number, result, why))
        {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    out = std::move(result);
    return true;
}

bool Scenario::Load(const std::string& path, Scenario& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), out, error);
}

void ApplyScenarioPushes(TestGameServer& server, const Scenario& scenario)
{
    if (scenario.silent)
    {
        TestGameServer::Faults faults;
        faults.silent = true;
        server.SetFaults(faults);
    }
    server.SetConnectPushes(ScenarioSends(scenario.pushes));
}

TestGameServer::HandlerFn ScenarioHandler(const Scenario& scenario, const SocialOptions& social, ScenarioPurseHooks hooks)
{
    // The handler runs on the server's thread only; the used marks of once-rules and the purses live
    // with it, one set per connection: a client that logs in again on a new connection plays the
    // sequence anew, its purses full again.
    auto rules = std::make_shared<std::vector<ScenarioRule>>(scenario.rules);
    auto usedBy = std::make_shared<std::map<int, std::vector<bool>>>();
    auto pursesBy = std::make_shared<std::map<int, std::map<std::string, uint32_t>>>();
    auto marksBy = std::make_shared<std::map<int, std::set<std::string>>>();
    // The answers marked first that went out, by rule and place: the server's own, across connections.
    auto delivered = std::make_shared<std::set<std::pair<size_t, size_t>>>();
    const std::map<std::string, uint32_t> purses = scenario.purses;
    std::shared_ptr<SocialRelay> relay =
        scenario.social ? std::make_shared<SocialRelay>(scenario.players, scenario.welcome, social) : nullptr;
    return [rules, usedBy, pursesBy, marksBy, purses, relay, delivered, hooks](const ReceivedFrame& f,
                                                                               std::vector<TestGameServer::Send>& out) {
        std::vector<bool>& used = (*usedBy)[f.connection];
        std::set<std::string>& marks = (*marksBy)[f.connection];
        used.resize(rules->size(), false);
        for (size_t i = 0; i < rules->size(); ++i)
        {
            const ScenarioRule& r = (*rules)[i];
            if (r.main != f.main || r.sub != f.sub || (r.once && used[i]) || (!r.ifMark.empty() && marks.count(r.ifMark) == 0))
                continue;
            if (r.whenAtStart ? f.payload.size() < r.when.size() || !std::equal(r.when.begin(), r.when.end(), f.payload.begin())
                              : !r.when.empty() &&
                                    std::search(f.payload.begin(), f.payload.end(), r.when.begin(), r.when.end()) == f.payload.end())
                continue;
            used[i] = true;
            if (hooks.answered)
                hooks.answered(f, r.line);
            for (const std::string& mark : r.unsetMarks)
                marks.erase(mark);
            marks.insert(r.setMarks.begin(), r.setMarks.end());
            auto held = pursesBy->try_emplace(f.connection, purses).first;
            if (hooks.load)
                hooks.load(f.connection, held->second);
            std::vector<TestGameServer::Send> sends = ScenarioSends(r.replies, f.payload, held->second, purses);
            if (hooks.store)
                hooks.store(f.connection, held->second);
            out.clear();
            for (size_t j = 0; j < sends.size(); ++j)
            {
                if (j < r.replies.size() && r.replies[j].game)
                {
                    std::vector<TestGameServer::Send> game;
                    if (hooks.game && hooks.game(f, game))
                        for (TestGameServer::Send& s : game)
                        {
                            int later = 0;
                            for (const ScenarioFrame::GameTiming& t : r.replies[j].gameTimings)
                                if (s.bytes.size() >= 6 && s.bytes[4] == t.main && s.bytes[5] == t.sub)
                                    later = t.laterMs;
                            if (later < 0)
                                continue;
                            s.afterMs += r.replies[j].afterMs + later;
                            out.push_back(std::move(s));
                        }
                    continue;
                }
                if (j >= r.replies.size() || !r.replies[j].first || delivered->insert({i, j}).second)
                    out.push_back(std::move(sends[j]));
            }
            return true;
        }
        return relay != nullptr && relay->Handle(f, out);
    };
}

void ApplyScenario(TestGameServer& server, const Scenario& scenario, const SocialOptions& social)
{
    ApplyScenarioPushes(server, scenario);
    server.SetHandler(ScenarioHandler(scenario, social));
}
} // namespace Tools
