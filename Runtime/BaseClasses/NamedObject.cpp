#include "Runtime/BaseClasses/NamedObject.h"

IMPLEMENT_OBJECT_CLASS(NamedObject);

void NamedObject::SetName(const std::string& name)
{
    if (name == m_Name)
        return;
    m_Name = name;
    SetDirty();
}
