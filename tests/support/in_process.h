// Whether a shared object is loaded in this process, by a part of its file name.
#pragma once
#include <link.h>

#include <string>

inline bool in_process(const std::string& part) {
    auto has = [](dl_phdr_info* info, size_t, void* wanted) {
        return int(std::string(info->dlpi_name).find(*static_cast<std::string*>(wanted)) !=
                   std::string::npos);
    };
    std::string wanted = part;
    return dl_iterate_phdr(has, &wanted) != 0;
}
