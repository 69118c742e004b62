// The machines the PC model offers, with what their instructions cost in processor cycles.
// Port accesses cross the ISA bus, about 0.7 µs however fast the processor.
#include "kit/pc/pc.h"

#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

// IBM PC/XT: 8088 at 4.77 MHz. LOOP taken 17 cycles; INT and IRET about 75.
const PcProfile xt = {"xt", 4772727, 0xFE, 17, 12, 70, 90, 22, 75, 180, 400};

// IBM PC/AT: 80286 at 8 MHz. LOOP taken 8 cycles; INT and IRET about 40.
const PcProfile at = {"at", 8000000, 0xFC, 8, 9, 30, 40, 8, 45, 100, 250};

// A 486DX2 at 66 MHz. LOOP taken 7 cycles, while a port access costs dozens.
const PcProfile fast = {"fast", 66000000, 0xFC, 7, 46, 12, 16, 4, 60, 150, 400};

} // namespace

const PcProfile& pc_profile_xt() {
    return xt;
}
const PcProfile& pc_profile_at() {
    return at;
}
const PcProfile& pc_profile_fast() {
    return fast;
}

const PcProfile* pc_find_profile(const char* name) {
    if (!name) return nullptr;
    for (const PcProfile* p : {&xt, &at, &fast})
        if (std::strcmp(p->name, name) == 0) return p;
    return nullptr;
}

const PcProfile& pc_machine() {
    const PcProfile* named = pc_find_profile(std::getenv("TOT1_PC"));
    return named ? *named : fast;
}

} // namespace kit
