// The whole of a file, for comparing what the recorder wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/voice/store.h"

inline std::vector<uint8_t> bytes_of(const std::string& path) {
    std::vector<uint8_t> b;
    kit::voice::read_whole(path, b);
    return b;
}
