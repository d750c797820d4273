#pragma once
// Table runs of reply cases: each case starts from fresh seams and its own loaded windows, is
// delivered by the test server, and compares the recorded calls and the shown messages.

#include "Tests/Game/Network/Replies/ReplyExchange.h"

#include <algorithm>
#include <regex>

namespace Game
{
class FeatureReplyRun : public ReplyExchangeTest
{
protected:
    // Each case starts from fresh seams and only its own windows loaded (and shown); the texts its
    // messages name ("7:T123(a, b)") are given formats with as many arguments.
    void Run(const std::vector<ReplyCase>& cases)
    {
        for (const ReplyCase& c : cases)
        {
            ReplySink::ResetSeams();
            ui.windows.clear();
            ui.shown.clear();
            for (const int32_t w : c.loaded)
                LoadWindow(w);
            for (const std::string& message : c.messages)
                UseFormatOf(message);
            ui.messages.clear();
            Deliver(c.main, c.sub, c.payload);
            EXPECT_EQ(TakeCalls(), c.calls) << c;
            EXPECT_EQ(TakeMessages(), c.messages) << c;
        }
    }

    void UseFormatOf(const std::string& message)
    {
        static const std::regex text(R"(^\d+:T(\d+)(\((.*)\))?$)");
        std::smatch match;
        if (!std::regex_match(message, match, text))
            return;
        std::string format = "T" + match[1].str();
        if (match[2].matched)
        {
            const std::string args = match[3].str();
            const int count = args.empty() ? 0 : int(std::count(args.begin(), args.end(), ',')) + 1;
            format += "(";
            for (int i = 0; i < count; ++i)
                format += (i ? ", %112&" : "%112&") + std::to_string(i) + "%";
            format += ")";
        }
        UseText(std::stoi(match[1].str()), format.c_str());
    }
};
} // namespace Game
