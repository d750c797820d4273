#pragma once
// What the object registry needs of the persistent manager: objects that live in data files. The
// persistent manager installs itself with SetPersistentObjectSource; with none installed every file
// query answers "not there".

#include <cstdint>

class Object;

enum MakeUnpersistentMode
{
    kMakeUnpersistentKeepID = 0,
    kMakeUnpersistentDestroyFromFile = 1, // marks the object's local ID destroyed in its file
};

class PersistentObjectSource
{
public:
    virtual ~PersistentObjectSource() = default;
    // Integrates a finished read of the object or loads it from its file; null when it cannot.
    virtual Object* LoadObject(int instanceID) = 0;
    // An object that was read but not yet integrated; never starts a load.
    virtual Object* FindReadObject(int instanceID) = 0;
    // A stored object of a registered, non-abstract class.
    virtual bool IsObjectAvailable(int instanceID) = 0;
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    virtual void InstanceIDToLocalFileAndPathID(int instanceID, int& localFileID, int64_t& localPathID) = 0;
    virtual int LocalFileIDToInstanceID(int localFileID, int64_t localPathID) = 0;
    // For reading immediate references under transfer flag 0x800000: the registered object, the object
    // being integrated, or a new object created without reading it.
    virtual Object* PreallocateObject(int instanceID) { return nullptr; }
};

void SetPersistentObjectSource(PersistentObjectSource* source);
PersistentObjectSource* GetPersistentObjectSource();

// The persistent manager's preallocated object for the ID, or the registered one without a manager.
Object* PreallocateObjectForRead(int instanceID);
