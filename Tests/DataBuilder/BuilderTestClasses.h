#pragma once
// A class with a field of every kind the text form writes, registered under an ID outside the engine's
// class table. Its layout depends on m_Kind, as a script behaviour's depends on its script.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <map>
#include <string>
#include <vector>

inline constexpr int kBuilderTestValuesID = 1101;

class BuilderTestValues : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(BuilderTestValues, NamedObject, kBuilderTestValuesID)
    DECLARE_OBJECT_SERIALIZE(BuilderTestValues)

public:
    explicit BuilderTestValues(int mode) : NamedObject(mode) {}

    bool m_Flag = false;
    SInt8 m_Small = 0;
    UInt16 m_Word = 0;
    float m_Ratio = 0.5f;
    double m_Precise = 0;
    std::vector<std::string> m_Words;
    std::map<std::string, SInt16> m_Table;
    std::vector<UInt8> m_Blob;
    PPtr<BuilderTestValues> m_Next;
    Vector3f m_Offset = Vector3f(7, 8, 9);
    /// 1 adds m_Radius, 2 adds m_Points.
    SInt32 m_Kind = 0;
    float m_Radius = 0;
    std::vector<Vector3f> m_Points;
};
