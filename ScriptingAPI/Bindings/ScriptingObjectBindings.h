#pragma once
// The internal calls of destruction, object queries, scriptable-object creation and SendMessage,
// over the scripting bridge's object functions.

void RegisterScriptingObjectInternalCalls();
