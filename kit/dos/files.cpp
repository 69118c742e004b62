// DOS file names: looked up in the current directory without regard to case, as DOS did, in the
// clips the family recorded first, then in the chosen language's folder.
#include "kit/dos/dos.h"
#include "kit/dos/update_file.h"
#include "kit/lang/language.h"
#include "kit/voice/store.h"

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

// The file of that name in the folder `dir` ("." or a language's), as a path from the current
// directory; empty when there is none.
static std::string find_in(const std::string& dir, const char* name) {
    const std::string prefix = dir == "." ? std::string() : dir + "/";
    if (is_regular(prefix + name)) return prefix + name;
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (strcasecmp(entry->d_name, name) == 0 && is_regular(prefix + entry->d_name)) {
                found = prefix + entry->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

std::string dos_resolve(const char* name) {
    if (!is_plain_name(name)) return {};
    std::string recorded = find_in(voice::voice_folder(language()), name);
    if (!recorded.empty()) return recorded;
    return dos_resolve_built_in(name);
}

std::string dos_resolve_built_in(const char* name) {
    if (!is_plain_name(name)) return {};
    const std::string& lang = language();
    if (!lang.empty()) {
        std::string own = find_in(lang, name);
        if (!own.empty()) return own;
    }
    return find_in(".", name);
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
        const size_t slash = actual.rfind('/');
        const std::string base = slash == actual.npos ? actual : actual.substr(slash + 1);
        std::strncpy(block->ff_name, base.c_str(), sizeof block->ff_name - 1);
        block->ff_fsize = int32_t(st.st_size);
    }
    return 0;
}
