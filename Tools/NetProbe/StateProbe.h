#pragma once
// What a network probe shows of each server reply: the player's state before and after it, as
// named lines (roles with their computed power, amounts, flag counts, formations, bag, counters,
// effects, position, profile texts), and the calls recorded by the features not built yet.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tools
{
// The player's state as lines keyed by what they describe ("role 3", "bag slot 12", "currency 1").
using StateLines = std::map<std::string, std::string>;

StateLines TakePlayerState();
// Lines added to every state taken (null: none), such as the feature state of netprobe --features.
void SetStateExtension(std::function<void(StateLines& lines)> extension);

// "key: before -> after" for a changed line, "key: after" for a new one, "key: gone" for one that
// went away; in key order.
std::vector<std::string> DiffPlayerState(const StateLines& before, const StateLines& after);

// Wraps every registered reply handler (call after NetManager::RegisterHandlers): each reply is
// reported to `out` as "(main,sub) N bytes", then indented its state changes, its recorded calls
// and the lines `notes` hands over (what the game showed meanwhile). A reply whose handler failed
// is reported too; the failure still reaches the dispatcher.
void InstallReplyProbe(std::function<void(const std::string& line)> out,
                       std::function<std::vector<std::string>()> notes = nullptr);
void RemoveReplyProbe();
// Without the game's tables: the tables whose lookups the replies make and which raise an error
// until loaded get one all-zero row, so every lookup answers the zero row; effects 1-99 are gains
// of their own number (actor-effect row n names effect set n, whose first entry gains n).
void UseEmptyReplyTables();

// Replies reported since the probe was installed.
int ProbedReplyCount();
} // namespace Tools
