#pragma once
// The six transfer kinds an object's field list runs against. Only their names are needed here: the
// object model declares the virtual entry points that take them, the serialization module defines
// them.
//
// How the field lists get instantiated
// ------------------------------------
// Every serialized class writes its field list once, as
//     template<class TransferFunction> void Transfer(TransferFunction& transfer);
// (base class first, then each field under its serialized name) and puts DECLARE_OBJECT_SERIALIZE()
// in its class body and IMPLEMENT_OBJECT_SERIALIZE(Class) in its .cpp after the Transfer body.
//
// The overrides of the six Object slots are only declared and defined once the serialization module
// provides "Runtime/Serialization/ObjectTransfer.h": that header must bring in the complete
// definitions of the six classes below. Until the header exists, both macros leave the slots alone
// and Object's empty bodies serve every class, so the object model builds and links on its own.
// The switch is one __has_include test, so every translation unit sees the same class layout.

class TypeTreeBuildTransfer;
class ReadTransfer;
class SwappedReadTransfer;
class WriteTransfer;
class TolerantReadTransfer;
class PPtrRemapTransfer;

#if __has_include("Runtime/Serialization/ObjectTransfer.h")
#define ZORVO_OBJECT_TRANSFER_ENABLED 1
#else
#define ZORVO_OBJECT_TRANSFER_ENABLED 0
#endif

#if ZORVO_OBJECT_TRANSFER_ENABLED

#define DECLARE_OBJECT_SERIALIZE()                                                                  \
public:                                                                                             \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);                     \
    void VirtualTransferWrite(WriteTransfer& transfer) override;                                    \
    void VirtualTransferRead(ReadTransfer& transfer) override;                                      \
    void VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer) override;                           \
    void VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer) override;                         \
    void VirtualTransferReadSwapped(SwappedReadTransfer& transfer) override;                        \
    void VirtualTransferTolerantRead(TolerantReadTransfer& transfer) override;

// The type-tree and tolerant-read wrappers open the "Base" node named after the class; the
// serialization module supplies the two helpers that do so.
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                           \
    void Class::VirtualTransferWrite(WriteTransfer& transfer) { Transfer(transfer); }               \
    void Class::VirtualTransferRead(ReadTransfer& transfer) { Transfer(transfer); }                 \
    void Class::VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer) { Transfer(transfer); }      \
    void Class::VirtualTransferReadSwapped(SwappedReadTransfer& transfer) { Transfer(transfer); }   \
    void Class::VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer)                            \
    {                                                                                               \
        TransferBaseTypeTree(transfer, *this, [this](TypeTreeBuildTransfer& t) { Transfer(t); });   \
    }                                                                                               \
    void Class::VirtualTransferTolerantRead(TolerantReadTransfer& transfer)                         \
    {                                                                                               \
        TransferBaseTolerantRead(transfer, *this, [this](TolerantReadTransfer& t) { Transfer(t); });\
    }

#else

#define DECLARE_OBJECT_SERIALIZE()                                                                  \
public:                                                                                             \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

#define IMPLEMENT_OBJECT_SERIALIZE(Class)

#endif
