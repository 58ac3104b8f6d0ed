#pragma once
// Classes for the cloning tests, registered under IDs outside the engine's class table.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"

#include <string>
#include <vector>

inline constexpr int kCloneTestComponentID = 1101;
inline constexpr int kCloneTestAssetID = 1102;

/// An asset that may own a sub-asset (an owning link) and names another asset it shares.
class CloneTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(CloneTestAsset, NamedObject, kCloneTestAssetID)
    DECLARE_OBJECT_SERIALIZE(CloneTestAsset)

public:
    explicit CloneTestAsset(int mode) : NamedObject(mode) {}

    PPtr<CloneTestAsset> m_Owned;
    PPtr<CloneTestAsset> m_Shared;
    float m_Value = 0;
};

/// A component with a reference of each kind; it logs its activation and its wake-up.
class CloneTestComponent : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(CloneTestComponent, Component, kCloneTestComponentID)
    DECLARE_OBJECT_SERIALIZE(CloneTestComponent)

public:
    explicit CloneTestComponent(int mode) : Component(mode) {}

    void AwakeAfterLoad(int mode) override;
    void OnActivate() override;

    PPtr<CloneTestAsset> m_Material;        ///< shared asset
    PPtr<Zelvo::GameObject> m_Target;       ///< plain reference, into the hierarchy or out of it
    PPtr<CloneTestAsset> m_Scratch;         ///< cleared on copies (0x04)
    std::vector<PPtr<Object>> m_Neighbours; ///< plain references in a list
    int m_Value = 0;
};

/// Every activation and wake-up, in order, as "gameObjectName.OnActivate" or
/// "gameObjectName.Awake(mode)@x,y,z" with the world position of the game object's transform.
std::vector<std::string>& CloneEventLog();

/// Class registration, message numbering, handler tables and the managed runtime, once.
void EnsureCloneTestsInitialized();
