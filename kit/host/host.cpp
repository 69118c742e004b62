// The active host backend.
#include "host.h"

#include <cstdlib>

namespace kit {

static const Host* active = nullptr;

void set_host(const Host* h) {
    active = h;
}

const Host& host() {
    if (!active) std::abort();
    return *active;
}

} // namespace kit
