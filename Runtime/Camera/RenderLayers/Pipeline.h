#pragma once
// Two classes kept only so that data files naming them load: they hold nothing of their own, do nothing
// and nothing calls them.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"

class Pipeline : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Pipeline, Component)
    DECLARE_OBJECT_SERIALIZE(Pipeline)
public:
    explicit Pipeline(int mode) : Component(mode) {}
};

/// The level manager of slot 22.
class PipelineManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(PipelineManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(PipelineManager)
public:
    explicit PipelineManager(int mode) : LevelGameManager(mode) {}
};

template <class TransferFunction>
void Pipeline::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void PipelineManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
