#pragma once
// The messages of the engine, declared once here so that every module sends and handles the same
// identifiers. They are numbered in name order by InitializeMessageIdentifiers; OnDestroyedComponent is a
// notification, numbered by the NotificationManager instead.

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kApplicationPause;
extern MessageIdentifier kApplicationQuit;
extern MessageIdentifier kBecameInvisible;
extern MessageIdentifier kBecameVisible;
extern MessageIdentifier kCollisionEnter;
extern MessageIdentifier kCollisionExit;
extern MessageIdentifier kCollisionStay;
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kControllerControllerHit;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kDidModifyMesh;
extern MessageIdentifier kDidModifyMeshBounds;
extern MessageIdentifier kDidModifyMeshDelete;
extern MessageIdentifier kDidModifyMeshValidity;
extern MessageIdentifier kDidRemoveComponent;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kLayersChanged;
extern MessageIdentifier kLevelWasLoaded;
extern MessageIdentifier kParticleCollision;
extern MessageIdentifier kPostRender;
extern MessageIdentifier kPreCull;
extern MessageIdentifier kPreRender;
extern MessageIdentifier kTransformChanged;
extern MessageIdentifier kTriggerEnter;
extern MessageIdentifier kTriggerExit;
extern MessageIdentifier kTriggerStay;
extern MessageIdentifier kWillRenderObject;

extern MessageIdentifier kDestroyedComponent;
