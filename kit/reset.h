// One reset of the program and the kit, for tests: every file that keeps state registers how
// to put it back as a fresh process has it, next to the state itself.
#pragma once
#include <cstddef>
#include <type_traits>

namespace kit {

// Registers a function that puts some state back in its start state; kept for reset_all.
class OnReset {
  public:
    explicit OnReset(void (*reset)());
};

// Registers objects to be put back, on reset, to the values they hold when this is made: made
// beside their definitions at start-up, that is their initial values. Plain data only.
class ResetToInitial {
  public:
    template <class... T> explicit ResetToInitial(T&... objects) {
        static_assert((std::is_trivially_copyable_v<T> && ...), "plain data only");
        (keep(&objects, sizeof objects), ...);
    }

  private:
    static void keep(void* object, size_t size);
};

// Runs every registered reset, in no particular order (no reset reads another's state).
void reset_all();

} // namespace kit
