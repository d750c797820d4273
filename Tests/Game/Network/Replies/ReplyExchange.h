#pragma once
// The reply tests' fixture lives with the shared test support.
#include "Tests/Support/GameReplies/ReplyExchange.h"
