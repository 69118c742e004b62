// Conventional memory budget for work buffers, images and sprites.
#include "kit/mem/budget.h"

#include "kit/reset.h"

namespace kit {

static uint32_t limit = default_budget;
static uint32_t used = 0;

static void budget_reset() {
    limit = default_budget;
    used = 0;
}
static const OnReset budget_reset_hook(budget_reset);

bool budget_take(uint32_t bytes) {
    if (bytes > limit - used) return false;
    used += bytes;
    return true;
}

void budget_give(uint32_t bytes) {
    used = bytes > used ? 0 : used - bytes;
}

uint32_t budget_used() {
    return used;
}

void budget_set_limit(uint32_t bytes) {
    limit = bytes < used ? used : bytes;
}

// Four bit planes, each row padded to whole bytes.
uint32_t planar_bytes(int w, int h) {
    return uint32_t((w + 7) / 8) * 4u * uint32_t(h);
}

} // namespace kit
