#pragma once
// The reply tests' fixture lives in the shared test support (Tests/Support/GameReplies).
#include "Tests/Support/GameReplies/ReplyExchange.h"
