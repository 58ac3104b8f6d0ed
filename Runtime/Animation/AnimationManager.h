#pragma once
// AnimationManager: the global manager that drives every playing Animation - the frame list once per frame
// after the scripts' Update, the physics list in each fixed step before the simulation. The lists are
// intrusive: their nodes live in the Animation components, which link and unlink themselves.

#include "Runtime/Animation/IntrusiveList.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

class Animation;

class AnimationManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AnimationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(AnimationManager)

public:
    using List = IntrusiveList<Animation>;

    explicit AnimationManager(int mode);
    ~AnimationManager() override;

    /// Updates the physics list inside a fixed step and the frame list otherwise.
    void Update();
    void AddAnimation(IntrusiveListNode<Animation>& node) { m_Animations.PushBack(node); }
    void AddFixedAnimation(IntrusiveListNode<Animation>& node) { m_FixedAnimations.PushBack(node); }
    List& GetFrameList() { return m_Animations; }
    List& GetPhysicsList() { return m_FixedAnimations; }

private:
    List m_Animations;
    List m_FixedAnimations;
};

/// The manager in slot 8 of the manager table; null while none is loaded.
AnimationManager* GetAnimationManagerPtr();
AnimationManager& GetAnimationManager();
