// The one loader of modules beside the running program.
#include "kit/host/desktop/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace kit {

// The folder of the running program's file, with its slash; empty when it cannot be read.
static std::string program_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, size_t(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

void* module_symbol(const char* file, const char* symbol, const char* without) {
    const std::string folder = program_folder();
    const std::string path = folder + file;
    void* module = folder.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* address = module ? dlsym(module, symbol) : nullptr;
    if (!address) {
        const char* why = dlerror();
        std::fprintf(stderr, "TOT1: %s: cannot load %s (%s)\n", without, path.c_str(),
                     why ? why : "the program's folder is unknown");
    }
    return address;
}

} // namespace kit
