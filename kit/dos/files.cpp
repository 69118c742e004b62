// DOS file names: looked up in the current directory without regard to case, as DOS did.
#include "kit/dos/dos.h"
#include "kit/dos/update_file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

namespace kit {

// Turns a DOS name into the real spelling of a regular file in the current directory, then opens
// or describes that file. dos_fopen and findfirst both resolve first, so a null or empty name, "."
// or "..", or one with a slash counts as not found. The file must already exist, so even mode "wb"
// creates nothing.
static bool is_plain_name(const char* name) {
    return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

static bool is_regular(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string dos_resolve(const char* name) {
    if (!is_plain_name(name)) return {};
    if (is_regular(name)) return name;
    std::string found;
    if (DIR* dir = opendir(".")) {
        while (dirent* entry = readdir(dir)) {
            // When several names differ only in case, the first one readdir lists wins.
            if (strcasecmp(entry->d_name, name) == 0 && is_regular(entry->d_name)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

FILE* dos_fopen(const char* name, const char* mode) {
    std::string actual = dos_resolve(name);
    if (actual.empty()) return nullptr;
    if (std::strcmp(mode, "rb+") == 0 || std::strcmp(mode, "r+b") == 0)
        return open_for_update(actual);
    return std::fopen(actual.c_str(), mode);
}

} // namespace kit

int findfirst(const char* name, ffblk* block, int attrib) {
    (void)attrib; // only ordinary files are ever asked for
    std::string actual = kit::dos_resolve(name);
    if (actual.empty()) return -1;
    struct stat st;
    if (stat(actual.c_str(), &st) != 0) return -1;
    if (block) {
        // Copies at most 12 characters; a longer name is ended by the zero that ffblk starts with.
        std::strncpy(block->ff_name, actual.c_str(), sizeof block->ff_name - 1);
        block->ff_fsize = int32_t(st.st_size);
    }
    return 0;
}
