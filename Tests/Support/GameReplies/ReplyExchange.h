#pragma once
// The fixture of the reply tests: the client connected to an in-process test game server over
// loopback (port 0), fresh player state, fresh seams, and the recording game UI. Deliver sends a
// frame from the server and runs frames until the client has handled it.

#include "Game/Foundation/ReplySink.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Game
{
// A frame the server sends: the pair and its payload.
struct ReplyFrame
{
    uint8_t main;
    uint8_t sub;
    Tools::Bytes payload;
};

class ReplyExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The server sends the frame; the client pumps and dispatches until it has handled it.
    void Deliver(uint8_t main, uint8_t sub, const Tools::Bytes& payload);
    // The server answers every request of the pair with the frames; AwaitAnswers runs frames until
    // the client has handled the answers to n more requests.
    void AnswerWith(uint8_t main, uint8_t sub, const std::vector<ReplyFrame>& frames);
    void AwaitAnswers(int n = 1);
    // The window is loaded (and shown when asked) in the recording UI.
    void LoadWindow(int32_t windowId, bool shown = true);
    // The payload of the n-th frame (from 1) of the pair that the server got, waiting for it; empty
    // when it did not come.
    Tools::Bytes SentPayload(uint8_t main, uint8_t sub, int n = 1);
    // The number of frames of the pair the server got, counted once every request sent so far has
    // arrived (the client sends a marker frame and the server waits for it).
    int CountSent(uint8_t main, uint8_t sub);
    // As SentPayload, a failure when the frame did not come.
    Tools::Bytes Sent(uint8_t main, uint8_t sub, int n = 1);
    // The pairs of the frames the server got since the last call, as "main,sub", once every
    // request sent so far has arrived.
    std::vector<std::string> TakeSentPairs();
    // The recorded calls of the seams since the last Take.
    std::vector<std::string> TakeCalls();
    // The texts of the messages shown since the last call, each as "type:text".
    std::vector<std::string> TakeMessages();
    // Texts the replies show: "T<id>" for each id; a text with placeholders is given its format
    // (argument n is the placeholder %112&n%: "T28084(%112&0%)").
    void UseTexts(std::initializer_list<int32_t> ids);
    void UseText(int32_t id, const char* format);

    Tools::TestGameServer server;
    RecordingGameUi ui;
    LogCapture log;
    size_t sentSeen = 0;

private:
    void PumpUntil(int target, const std::string& what);
};

// A table case: the pair, its payload, what the calls and messages must be.
struct ReplyCase
{
    uint8_t main;
    uint8_t sub;
    Tools::Bytes payload;
    std::vector<std::string> calls;
    std::vector<std::string> messages = {};
    std::vector<int32_t> loaded = {};
};
std::ostream& operator<<(std::ostream& out, const ReplyCase& c);
} // namespace Game
