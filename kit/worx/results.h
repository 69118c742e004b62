// Results of the sound kit's operations; 0 is success.
#pragma once
#include <cstdint>

namespace kit {

enum class WorxResult : int16_t {
    ok = 0,
    not_found = 1,    // no file of that name
    bad_file = 2,     // the file is not a playable clip or tune
    no_output = 3,    // the audio output is not open
    bad_sequence = 4, // not a sequence this kit loaded
};
inline int16_t result(WorxResult r) {
    return int16_t(r);
}

} // namespace kit
