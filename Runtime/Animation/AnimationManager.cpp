#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_OBJECT_CLASS(AnimationManager);
IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)

template <class TransferFunction>
void AnimationManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

AnimationManager::AnimationManager(int mode) : Super(mode) {}

AnimationManager::~AnimationManager()
{
    m_FixedAnimations.Clear();
    m_Animations.Clear();
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : GetGameClockTime();
    List& list = time != nullptr && time->IsUsingFixedTimeStep() ? m_FixedAnimations : m_Animations;

    // An update may unlink its own node (or others): a cursor node walks along so that the walk always
    // has a valid successor. Nodes appended during the walk lie before the cursor's tail and are updated.
    IntrusiveListNode<Animation> cursor;
    list.PushBack(cursor);
    IntrusiveListNode<Animation>* node = list.First();
    while (node != &cursor)
    {
        // Move the cursor just after the node being updated.
        cursor.RemoveFromList();
        cursor.previous = node;
        cursor.next = node->next;
        node->next->previous = &cursor;
        node->next = &cursor;
        node->owner->UpdateAnimation(now);
        IntrusiveListNode<Animation>* next = cursor.next;
        if (next == list.End())
            break;
        node = next;
    }
    cursor.RemoveFromList();
    SetDirty();
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(GetManagerFromTable(kAnimationManagerSlot));
}

AnimationManager& GetAnimationManager()
{
    return *GetAnimationManagerPtr();
}
