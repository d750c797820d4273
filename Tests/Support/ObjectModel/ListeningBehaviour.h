#pragma once
// A behaviour that takes the audio listener's class so that a test hears the messages the player sends
// to the scene's components: registered with the message handlers that `init` registers for
// ClassID_AudioListener, then added to a game object as "AudioListener".

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"

class ListeningBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = ClassID_AudioListener;
    explicit ListeningBehaviour(int label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
    static Object* ProduceInstance(int label, int) { return ConstructObject<ListeningBehaviour>(label); }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    static void Register(void (*init)())
    {
        SetClassImplementation(ClassID_AudioListener, &ProduceInstance, int(sizeof(ListeningBehaviour)), init);
    }
};
