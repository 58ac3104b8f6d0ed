#pragma once
// Shader property names interned once into dense integers. Static initializers of many files intern the
// names they use, so the registry is created on first use and never by an explicit start-up step.
#include <string>

/// A shader property, handled as its interned integer ID at run time. -1 means not initialised.
struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    /// Sets this name's ID, interning the name first when it is new. Never fails.
    void Init(const char* name);
    bool IsValid() const { return index != -1; }
    /// The registered name of this ID, "<noninit>" when there is none.
    const char* GetName() const { return GetName(index); }
    static const char* GetName(int id);
    static const char* GetTypeString() { return "FastPropertyName"; }

    /// Files hold the name, never the ID: reading interns it anew in this run.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string name = GetName();
        transfer.Transfer(name, "name");
        if (TransferFunction::IsReading())
            Init(name.c_str());
    }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }
};

/// The process-wide name table behind FastPropertyName.
namespace ShaderPropertyIdRegistry
{
/// Number of names interned so far.
int GetCount();
/// Releases the table and every name copy; a later interning starts a fresh one.
void Cleanup();
} // namespace ShaderPropertyIdRegistry
