// Conventional memory: work buffers, images and sprites are charged against a fixed budget.
#pragma once
#include <cstdint>

namespace kit {

constexpr uint32_t default_budget = 420000; // bytes free for the program's buffers

// Takes `bytes` from the budget; false (and nothing taken) when not enough is left.
bool budget_take(uint32_t bytes);

// Gives `bytes` back.
void budget_give(uint32_t bytes);

// Bytes in use.
uint32_t budget_used();

// Sets the total budget (tests lower it to see the out-of-memory path).
void budget_set_limit(uint32_t bytes);

// Bytes a planar buffer of w×h pixels at 4 bits a pixel takes.
uint32_t planar_bytes(int w, int h);

} // namespace kit
