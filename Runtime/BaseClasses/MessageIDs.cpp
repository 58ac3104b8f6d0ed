/*
 * Defines the engine's messages as globals whose constructors enter them in the registration list
 * during static initialisation. Each definition fixes the name that decides its number, whether
 * scripts may receive it, and the parameter type that registered handlers are compared with.
 */
#include "Runtime/BaseClasses/MessageIDs.h"

using MI = MessageIdentifier;

// Without kSendToScripts a general handler does not count as support, so this message reaches only
// classes that have a specific handler for it.
MI kForceRecreateCollider("ForceRecreateCollider");
MI kApplicationPause("OnApplicationPause", MI::kSendToScripts, kMessageParamBool);
MI kApplicationQuit("OnApplicationQuit", MI::kSendToScripts);
MI kBecameInvisible("OnBecameInvisible", MI::kSendToScripts);
MI kBecameVisible("OnBecameVisible", MI::kSendToScripts);
MI kCollisionEnter("OnCollisionEnter", MI::kSendToScripts, kMessageParamCollision);
MI kCollisionExit("OnCollisionExit", MI::kSendToScripts, kMessageParamCollision);
MI kCollisionStay("OnCollisionStay", MI::kSendToScripts, kMessageParamCollision);
MI kControllerColliderHit("OnControllerColliderHit", MI::kSendToScripts, kMessageParamMonoObject);
MI kControllerControllerHit("OnControllerControllerHit", MI::kSendToScripts, kMessageParamMonoObject);
// kNoOptions is spelled out because the parameter type comes after the options in the constructor.
MI kDidAddComponent("OnDidAddComponent", MI::kNoOptions, kMessageParamComponent);
MI kDidModifyMesh("OnDidModifyMesh");
MI kDidModifyMeshBounds("OnDidModifyMeshBounds");
MI kDidModifyMeshDelete("OnDidModifyMeshDelete");
MI kDidModifyMeshValidity("OnDidModifyMeshValidity");
MI kDidRemoveComponent("OnDidRemoveComponent", MI::kNoOptions, kMessageParamComponent);
MI kJointBreak("OnJointBreak", MI::kSendToScripts, kMessageParamFloat);
MI kLayersChanged("OnLayersChanged");
MI kLevelWasLoaded("OnLevelWasLoaded", MI::kSendToScripts, kMessageParamInt);
MI kParticleCollision("OnParticleCollision", MI::kSendToScripts, kMessageParamGameObject);
MI kPostRender("OnPostRender", MI::kSendToScripts);
MI kPreCull("OnPreCull", MI::kSendToScripts);
MI kPreRender("OnPreRender", MI::kSendToScripts);
MI kTransformChanged("OnTransformChanged", MI::kNoOptions, kMessageParamInt);
MI kTriggerEnter("OnTriggerEnter", MI::kSendToScripts, kMessageParamCollider);
MI kTriggerExit("OnTriggerExit", MI::kSendToScripts, kMessageParamCollider);
MI kTriggerStay("OnTriggerStay", MI::kSendToScripts, kMessageParamCollider);
MI kWillRenderObject("OnWillRenderObject", MI::kSendToScripts);

// The flag keeps this one out of the component numbering. Its index comes from the
// NotificationManager's own count, so it may equal that of an unrelated component message.
MI kDestroyedComponent("OnDestroyedComponent", MI::kUseNotificationManager);
