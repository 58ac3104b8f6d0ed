/*
 * Climbs from the executable that /proc/self/exe points to, folder by folder, until one holds the
 * managed engine assembly.
 */
#include "Runtime/Mono/ManagedBuildFolder.h"

#include <filesystem>
#include <system_error>

std::string ManagedBuildFolder()
{
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure)
        return std::string();
    for (std::filesystem::path folder = self.parent_path(); !folder.empty(); folder = folder.parent_path())
    {
        const std::filesystem::path managed = folder / "Managed";
        if (std::filesystem::is_regular_file(managed / "ZelvoEngine.dll", failure))
            return managed.string();
        // The parent of the root is the root itself, so without this stop the climb would not end.
        if (folder == folder.root_path())
            break;
    }
    return std::string();
}
