#pragma once
// Shared set-up of the player tests: the class registry with the player's managers, the manager
// slots, and a virtual platform clock that tests step by hand.

#include <string>

class Object;

// Seconds since start-up as the time manager sees them.
void SetVirtualTime(double seconds);
void AdvanceVirtualTime(double seconds);
double GetVirtualTime();

// Produces the manager of the class with its defaults and puts it into the slot (replacing and
// destroying an earlier one).
Object* InstallManager(int slot, int classID);
void ClearManagerSlot(int slot);
