#pragma once
// The object side of player shutdown: every object is destroyed in a fixed order (scene objects with
// their regular destruction first, managers last, the player settings last of all), then the batch
// deletion thread ends.

// Destroys every object: runs the before-clean-up hooks, destroys first what is neither persistent
// nor kept by hide flag 4 (regular destruction, with callbacks), then every non-persistent object;
// then, under the registry lock, empties the text mesh cache and the temporary render-texture pool
// and deletes the non-managers, the managers from slot 24 down to 1, and whatever is left.
void DestroyAllObjects();
// The shutdown step registered with the engine's destroy-all-objects moment: DestroyAllObjects, then
// the batch deletion thread stops.
void CleanupEngineObjects();
