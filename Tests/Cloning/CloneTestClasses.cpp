/*
 * Gives the cloning tests an asset and a component whose references differ in kind, and records
 * what happens to the component as text. The Transfer functions list the fields that serialization
 * sees, and the two callbacks append to the one log that CloneEventLog hands out. Nothing here
 * empties that log, so a test has to clear it itself.
 */
#include "Tests/Cloning/CloneTestClasses.h"

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

template <class TransferFunction>
void CloneTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Spelled out instead of using TRANSFER in order to pass the flag, which is all that sets this
    // owning link apart from m_Shared, a field of the same type.
    transfer.Transfer(m_Owned, "m_Owned", 0x40);
    TRANSFER(m_Shared);
    TRANSFER(m_Value);
}

template <class TransferFunction>
void CloneTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Material);
    TRANSFER(m_Target);
    transfer.Transfer(m_Scratch, "m_Scratch", 0x04);
    TRANSFER(m_Neighbours);
    TRANSFER(m_Value);
}

IMPLEMENT_OBJECT_CLASS(CloneTestAsset);
IMPLEMENT_OBJECT_SERIALIZE(CloneTestAsset)
IMPLEMENT_OBJECT_CLASS(CloneTestComponent);
IMPLEMENT_OBJECT_SERIALIZE(CloneTestComponent)

std::vector<std::string>& CloneEventLog()
{
    // Built on the first call and returned by reference, so callers read and clear the very log
    // the callbacks write to.
    static std::vector<std::string> log;
    return log;
}

namespace
{
std::string OwnerName(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "detached";
}
} // namespace

void CloneTestComponent::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Stays "none" without a game object or transform, which keeps that case distinct from a
    // transform at 0,0,0.
    std::string position = "none";
    if (Zelvo::GameObject* gameObject = GetGameObjectPtr())
    {
        if (Transform* transform = gameObject->QueryComponent<Transform>())
        {
            // Read during the wake-up, so the entry shows where the object stood at that moment,
            // not where it was moved later.
            const Vector3f p = transform->GetPosition();
            position = Format("%g,%g,%g", p.x, p.y, p.z);
        }
    }
    CloneEventLog().push_back(OwnerName(*this) + Format(".Awake(%d)@", mode) + position);
}

void CloneTestComponent::OnActivate()
{
    Super::OnActivate();
    CloneEventLog().push_back(OwnerName(*this) + ".OnActivate");
}

void EnsureCloneTestsInitialized()
{
    // The script tests of this program start the same way: one start-up serves both.
    ScriptingTest::StartOnce();
}
