#pragma once
// Filter: an abstract component class with no behaviour of its own; it exists for its class ID.

#include "Runtime/BaseClasses/GameObject.h"

class Filter : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS(Filter, Zelvo::Component)

public:
    explicit Filter(int mode) : Zelvo::Component(mode) {}
};
