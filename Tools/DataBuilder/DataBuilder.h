#pragma once
// The data builder: turns text documents (Tools/README.md) into serialized files. Every document names
// one output file (its own name without ".json"); all documents of one build are read together, so that
// references between them resolve, and the files are written only when every document is sound.
#include <string>
#include <vector>

struct DataBuildOptions
{
    /// Folder the files are written to; made when missing.
    std::string outputFolder;
    /// Paths of the text documents.
    std::vector<std::string> sources;
};

/// Builds every document. Any problem is logged with the document and line it comes from; then nothing is
/// written (files are written under temporary names and renamed only when all of them were written).
bool BuildDataFiles(const DataBuildOptions& options);

/// A command-line option of the tool supplied by another part of the engine, e.g. a runtime that the
/// classes of the text need. `begin` runs with the option's value before anything is built (false stops the
/// tool); `end` runs after the build (may be null).
struct DataBuilderOption
{
    const char* name; ///< "--name"
    const char* argument;
    const char* help;
    bool (*begin)(const std::string& value);
    void (*end)();
};

/// Call from a static initialiser of a file linked into the tool.
void RegisterDataBuilderOption(const DataBuilderOption& option);
const std::vector<DataBuilderOption>& GetDataBuilderOptions();

/// The tool's command line: 0 when every file was written, 1 otherwise.
int RunDataBuilder(int argc, char** argv);
