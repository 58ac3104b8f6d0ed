/*
 * Recurses through an object's own transfer functions until TransferPPtrInstanceID is reached,
 * where the functor replaces the ID. Basic types are dropped in Transfer and containers that
 * cannot hold references in TransferArray, both at compile time. Meta flags are kept on a stack
 * beside the recursion, and the top one goes to the functor with each ID. The functor has to be
 * set before the walk, or the IDs stay as they are.
 */
#pragma once
// Walks an object's references only, handing each referenced instance ID to a functor and storing its answer.
// Value fields are passed over.
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <deque>
#include <iterator>

/// False for types that can hold no reference, so that their containers need no walk.
template <class T>
struct MayHoldReferences
{
    // Errs towards walking: a struct that holds nothing but numbers still counts, because only
    // basic types are ruled out here.
    static constexpr bool kValue = !SerializeTraits<T>::kIsBasicType;
};
template <>
struct MayHoldReferences<std::string>
{
    static constexpr bool kValue = false;
};
template <class First, class Second>
struct MayHoldReferences<std::pair<First, Second>>
{
    static constexpr bool kValue = MayHoldReferences<First>::kValue || MayHoldReferences<Second>::kValue;
};

class PPtrRemapTransfer
{
public:
    // The base entry 0 keeps back() valid in PopMetaFlag once the last pushed flags are gone.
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
        // Flags are inherited: pushing 4 while 1 is current makes 5 current, and the matching pop
        // brings back 1.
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

    // Version checks in a transfer function take the branch for up-to-date data, since the walk is
    // over a live object and not an old stream.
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

    /// The elements see the container's meta flags (pushed by Transfer) plus none of their own.
    template <class Container>
    void TransferArray(Container& data, UInt32 /*metaFlags*/ = 0)
    {
        typedef typename SerializeContainerTraits<Container>::Element Element;
        if constexpr (!MayHoldReferences<Element>::kValue)
            (void)data;
        else if constexpr (!SerializeContainerTraits<Container>::kIsAssociative)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        else
            TransferAssociative(data);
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
    template <class Container>
    void TransferAssociative(Container& data)
    {
        typedef typename SerializeContainerTraits<Container>::Element Element;
        if constexpr (IsPair<Element>::kValue)
        {
            if constexpr (!MayHoldReferences<typename IsPair<Element>::First>::kValue)
            {
                // Only the mapped values hold references: they are rewritten in place.
                for (auto& element : data)
                    Transfer(element.second, "second");
                return;
            }
        }
        // Keys are const inside the container: rewrite copies and insert them again in their new order.
        std::vector<Element> elements(data.begin(), data.end());
        for (Element& element : elements)
            Transfer(element, "data");
        data.clear();
        // Keys that received the same ID collapse in a container with unique keys: 10 and 20 both
        // turned into 7 leave one entry.
        data.insert(std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    }

    template <class T>
    struct IsPair
    {
        static constexpr bool kValue = false;
    };
    template <class A, class B>
    struct IsPair<std::pair<A, B>>
    {
        static constexpr bool kValue = true;
        typedef A First;
    };

    // Borrowed: it is not deleted here and must outlive the walk.
    GenerateIDFunctor* m_Functor = nullptr;
    // Each entry already includes the flags of those below it, so the last one alone is the
    // current state.
    std::deque<UInt32> m_MetaFlags;
    UInt32 m_CurrentMetaFlags = 0;
    UInt32 m_Flags;
};
