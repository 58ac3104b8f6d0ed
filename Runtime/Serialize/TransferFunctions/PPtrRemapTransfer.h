#pragma once
// Walks an object's references only, handing each referenced instance ID to a functor and storing its answer.
// Value fields are passed over.
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <deque>

class GenerateIDFunctor
{
public:
    virtual SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class PPtrRemapTransfer
{
public:
    explicit PPtrRemapTransfer(UInt32 flags = 0) : m_Flags(flags) { m_MetaFlags.push_back(0); }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    UInt32 GetFlags() const { return m_Flags; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    bool NeedsInstanceIDRemapping() const { return false; }
    bool ConvertEndianess() const { return false; }

    void PushMetaFlag(UInt32 flags)
    {
        m_MetaFlags.push_back(flags | m_CurrentMetaFlags);
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    void PopMetaFlag()
    {
        if (m_MetaFlags.size() > 1)
            m_MetaFlags.pop_back();
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    UInt32 GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }
    void Align() {}

    template <class T>
    void Transfer(T& data, const char* /*name*/, UInt32 metaFlags = 0)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class Container>
    void TransferArray(Container& data, UInt32 metaFlags = 0)
    {
        typedef typename SerializeContainerTraits<Container>::Element Element;
        if constexpr (SerializeTraits<Element>::kIsBasicType ||
                      SerializeContainerTraits<Container>::kIsAssociative)
        {
            // Keys of ordered containers cannot be rewritten in place.
            (void)data;
            (void)metaFlags;
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    void TransferTypelessData(UInt32&, SInt32&, const char* = "", UInt32 = 0) {}
    void ReadTypelessDataAt(SInt32, SInt32, UInt32, void*) {}
    void WriteTypelessDataAt(SInt32, SInt32, UInt32, const void*) {}

    void TransferPPtrInstanceID(SInt32& instanceID)
    {
        if (m_Functor != nullptr)
            instanceID = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
    }

private:
    GenerateIDFunctor* m_Functor = nullptr;
    std::deque<UInt32> m_MetaFlags;
    UInt32 m_CurrentMetaFlags = 0;
    UInt32 m_Flags;
};
