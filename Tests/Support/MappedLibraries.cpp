/*
 * Walks the shared objects loaded in this process and looks for a substring in their paths.
 */
#include "Tests/Support/MappedLibraries.h"

#include <link.h>

#include <cstring>

bool IsMapped(const char* name)
{
    struct Search
    {
        const char* name;
        bool found;
    } search{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            Search* search = static_cast<Search*>(data);
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, search->name) != nullptr)
                search->found = true;
            // Zero lets the walk go on; found is never reset by a later object.
            return 0;
        },
        &search);
    return search.found;
}
