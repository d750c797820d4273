#include "Runtime/ObjectModel/Messages.h"

// In registration order.
MessageDescriptor kOnTriggerEnter = {"OnTriggerEnter", nullptr, -1, 56, 1};
MessageDescriptor kOnTriggerExit = {"OnTriggerExit", nullptr, -1, 56, 1};
MessageDescriptor kOnTriggerStay = {"OnTriggerStay", nullptr, -1, 56, 1};
MessageDescriptor kOnCollisionEnter = {"OnCollisionEnter", nullptr, -1, 100004, 1};
MessageDescriptor kOnCollisionExit = {"OnCollisionExit", nullptr, -1, 100004, 1};
MessageDescriptor kOnCollisionStay = {"OnCollisionStay", nullptr, -1, 100004, 1};
MessageDescriptor kOnCollisionEnter2D = {"OnCollisionEnter2D", nullptr, -1, 100007, 1};
MessageDescriptor kOnCollisionExit2D = {"OnCollisionExit2D", nullptr, -1, 100007, 1};
MessageDescriptor kOnCollisionStay2D = {"OnCollisionStay2D", nullptr, -1, 100007, 1};
MessageDescriptor kOnTriggerEnter2D = {"OnTriggerEnter2D", nullptr, -1, 53, 1};
MessageDescriptor kOnTriggerExit2D = {"OnTriggerExit2D", nullptr, -1, 53, 1};
MessageDescriptor kOnTriggerStay2D = {"OnTriggerStay2D", nullptr, -1, 53, 1};
MessageDescriptor kOnJointBreak = {"OnJointBreak", nullptr, -1, 100002, 1};
MessageDescriptor kOnTransformChanged = {"OnTransformChanged", nullptr, -1, 100000, 0};
MessageDescriptor kOnBeforeTransformParentChanged = {"OnBeforeTransformParentChanged", nullptr, -1, 0, 1};
MessageDescriptor kOnTransformParentChanged = {"OnTransformParentChanged", nullptr, -1, 0, 1};
MessageDescriptor kOnTransformChildrenChanged = {"OnTransformChildrenChanged", nullptr, -1, 0, 1};
MessageDescriptor kOnParticleCollision = {"OnParticleCollision", nullptr, -1, 1, 1};
MessageDescriptor kOnDidModifyMeshValidity = {"OnDidModifyMeshValidity", nullptr, -1, 0, 0};
MessageDescriptor kOnDidModifyMeshDelete = {"OnDidModifyMeshDelete", nullptr, -1, 43, 0};
MessageDescriptor kOnDidModifyMeshBounds = {"OnDidModifyMeshBounds", nullptr, -1, 0, 0};
MessageDescriptor kOnDidModifyMesh = {"OnDidModifyMesh", nullptr, -1, 0, 0};
MessageDescriptor kOnLayersChanged = {"OnLayersChanged", nullptr, -1, 0, 0};
MessageDescriptor kOnDestroyedComponent = {"OnDestroyedComponent", nullptr, -1, 0, 2};
MessageDescriptor kOnDidAddComponent = {"OnDidAddComponent", nullptr, -1, 2, 0};
MessageDescriptor kOnDidRemoveComponent = {"OnDidRemoveComponent", nullptr, -1, 2, 0};
MessageDescriptor kOnBecameVisible = {"OnBecameVisible", nullptr, -1, 0, 1};
MessageDescriptor kOnBecameInvisible = {"OnBecameInvisible", nullptr, -1, 0, 1};
MessageDescriptor kOnWillRenderObject = {"OnWillRenderObject", nullptr, -1, 0, 5};
MessageDescriptor kOnPreCull = {"OnPreCull", nullptr, -1, 0, 5};
MessageDescriptor kOnPostRender = {"OnPostRender", nullptr, -1, 0, 5};
MessageDescriptor kOnPreRender = {"OnPreRender", nullptr, -1, 0, 5};
MessageDescriptor kOnControllerColliderHit = {"OnControllerColliderHit", nullptr, -1, 100003, 1};
MessageDescriptor kOnAnimatorMove = {"OnAnimatorMove", nullptr, -1, 0, 5};
MessageDescriptor kOnAnimatorMoveBuiltin = {"OnAnimatorMoveBuiltin", nullptr, -1, 100006, 0};
MessageDescriptor kOnAnimatorIK = {"OnAnimatorIK", nullptr, -1, 100000, 5};
MessageDescriptor kForceRecreateCollider = {"ForceRecreateCollider", nullptr, -1, 0, 0};
MessageDescriptor kOnServerInitialized = {"OnServerInitialized", "NetworkPlayer", -1, 100000, 1};
MessageDescriptor kOnPlayerConnected = {"OnPlayerConnected", "NetworkPlayer", -1, 100000, 1};
MessageDescriptor kOnConnectedToServer = {"OnConnectedToServer", nullptr, -1, 0, 1};
MessageDescriptor kOnPlayerDisconnected = {"OnPlayerDisconnected", "NetworkPlayer", -1, 100000, 1};
MessageDescriptor kOnDisconnectedFromServer = {"OnDisconnectedFromServer", "NetworkDisconnection", -1, 100000, 1};
MessageDescriptor kOnFailedToConnect = {"OnFailedToConnect", "NetworkConnectionError", -1, 100000, 1};
MessageDescriptor kOnFailedToConnectToMasterServer = {"OnFailedToConnectToMasterServer", "NetworkConnectionError", -1, 100000, 1};
MessageDescriptor kOnDisconnectedFromMasterServer = {"OnDisconnectedFromMasterServer", "NetworkDisconnection", -1, 100000, 1};
MessageDescriptor kOnMasterServerEvent = {"OnMasterServerEvent", "MasterServerEvent", -1, 100000, 1};
MessageDescriptor kOnLevelWasLoaded = {"OnLevelWasLoaded", nullptr, -1, 100000, 1};
MessageDescriptor kOnApplicationPause = {"OnApplicationPause", nullptr, -1, 100001, 1};
MessageDescriptor kOnApplicationFocus = {"OnApplicationFocus", nullptr, -1, 100001, 1};
MessageDescriptor kOnApplicationQuit = {"OnApplicationQuit", nullptr, -1, 0, 1};
MessageDescriptor kOnTerrainChanged = {"OnTerrainChanged", "TerrainChangedFlags", -1, 100000, 1};
MessageDescriptor kOnDidModifyAnimatorController = {"OnDidModifyAnimatorController", nullptr, -1, 0, 0};
MessageDescriptor kOnDidModifyMotion = {"OnDidModifyMotion", nullptr, -1, 0, 0};
MessageDescriptor kOnDidDeleteMotion = {"OnDidDeleteMotion", nullptr, -1, 0, 0};
MessageDescriptor kOnDidVelocityChange = {"OnDidVelocityChange", nullptr, -1, 100005, 4};
MessageDescriptor kOnDidModifyAvatar = {"OnDidModifyAvatar", nullptr, -1, 0, 0};
MessageDescriptor kOnRectTransformRemoved = {"OnRectTransformRemoved", nullptr, -1, 0, 1};
MessageDescriptor kOnDidModifyAudioMixer = {"OnDidModifyAudioMixer", nullptr, -1, 0, 0};
MessageDescriptor kOnChangeAudioMixerFloat = {"OnChangeAudioMixerFloat", nullptr, -1, 100008, 0};
MessageDescriptor kOnChangeAudioMixerMute = {"OnChangeAudioMixerMute", nullptr, -1, 100009, 0};
MessageDescriptor kOnChangeAudioMixerSolo = {"OnChangeAudioMixerSolo", nullptr, -1, 100009, 0};
MessageDescriptor kOnChangeAudioMixerBypassGroupEffects = {"OnChangeAudioMixerBypassGroupEffects", nullptr, -1, 100009, 0};
MessageDescriptor kOnChangeAudioMixerBypassSingleEffect = {"OnChangeAudioMixerBypassSingleEffect", nullptr, -1, 100009, 0};
MessageDescriptor kOnRectTransformDimensionsChange = {"OnRectTransformDimensionsChange", nullptr, -1, 0, 1};
MessageDescriptor kOnMovieEvent = {"OnMovieEvent", nullptr, -1, 100000, 1};
MessageDescriptor kOnCanvasGroupChanged = {"OnCanvasGroupChanged", nullptr, -1, 0, 1};
MessageDescriptor kOnCanvasHierarchyChanged = {"OnCanvasHierarchyChanged", nullptr, -1, 0, 1};
MessageDescriptor kOnDidDeleteBillboard = {"OnDidDeleteBillboard", nullptr, -1, 226, 0};
MessageDescriptor kOnDidModifyBillboardBounds = {"OnDidModifyBillboardBounds", nullptr, -1, 226, 0};

MessageDescriptor* const kEngineMessages[kEngineMessageCount] = {
    &kOnTriggerEnter,
    &kOnTriggerExit,
    &kOnTriggerStay,
    &kOnCollisionEnter,
    &kOnCollisionExit,
    &kOnCollisionStay,
    &kOnCollisionEnter2D,
    &kOnCollisionExit2D,
    &kOnCollisionStay2D,
    &kOnTriggerEnter2D,
    &kOnTriggerExit2D,
    &kOnTriggerStay2D,
    &kOnJointBreak,
    &kOnTransformChanged,
    &kOnBeforeTransformParentChanged,
    &kOnTransformParentChanged,
    &kOnTransformChildrenChanged,
    &kOnParticleCollision,
    &kOnDidModifyMeshValidity,
    &kOnDidModifyMeshDelete,
    &kOnDidModifyMeshBounds,
    &kOnDidModifyMesh,
    &kOnLayersChanged,
    &kOnDestroyedComponent,
    &kOnDidAddComponent,
    &kOnDidRemoveComponent,
    &kOnBecameVisible,
    &kOnBecameInvisible,
    &kOnWillRenderObject,
    &kOnPreCull,
    &kOnPostRender,
    &kOnPreRender,
    &kOnControllerColliderHit,
    &kOnAnimatorMove,
    &kOnAnimatorMoveBuiltin,
    &kOnAnimatorIK,
    &kForceRecreateCollider,
    &kOnServerInitialized,
    &kOnPlayerConnected,
    &kOnConnectedToServer,
    &kOnPlayerDisconnected,
    &kOnDisconnectedFromServer,
    &kOnFailedToConnect,
    &kOnFailedToConnectToMasterServer,
    &kOnDisconnectedFromMasterServer,
    &kOnMasterServerEvent,
    &kOnLevelWasLoaded,
    &kOnApplicationPause,
    &kOnApplicationFocus,
    &kOnApplicationQuit,
    &kOnTerrainChanged,
    &kOnDidModifyAnimatorController,
    &kOnDidModifyMotion,
    &kOnDidDeleteMotion,
    &kOnDidVelocityChange,
    &kOnDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kOnDidModifyAudioMixer,
    &kOnChangeAudioMixerFloat,
    &kOnChangeAudioMixerMute,
    &kOnChangeAudioMixerSolo,
    &kOnChangeAudioMixerBypassGroupEffects,
    &kOnChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kOnMovieEvent,
    &kOnCanvasGroupChanged,
    &kOnCanvasHierarchyChanged,
    &kOnDidDeleteBillboard,
    &kOnDidModifyBillboardBounds,
};
