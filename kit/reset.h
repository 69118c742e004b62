// One reset of the program and the kit, for tests: every file that keeps state registers how
// to put it back as a fresh process has it, next to the state itself.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

// Registers a function that puts some state back in its start state; kept for reset_all.
class OnReset {
  public:
    explicit OnReset(void (*reset)());
};

// Objects that can also be put back on their own, apart from the rest of the state: the clip
// player's globals, fresh at each run of the player inside the program.
class ResetSet {
  public:
    void reset() const; // this set's objects alone back to their initial values

  private:
    friend class ResetToInitial;
    std::vector<std::pair<void*, std::vector<unsigned char>>> initial_;
};

// Registers objects to be put back, on reset, to the values they hold when this is made: made
// beside their definitions at start-up, that is their initial values. Plain data only; given a
// set first, they belong to it as well.
class ResetToInitial {
  public:
    template <class... T> explicit ResetToInitial(T&... objects) {
        static_assert((std::is_trivially_copyable_v<T> && ...), "plain data only");
        (keep(nullptr, address(objects), sizeof objects), ...);
    }
    template <class... T> explicit ResetToInitial(ResetSet& set, T&... objects) {
        static_assert((std::is_trivially_copyable_v<T> && ...), "plain data only");
        (keep(&set, address(objects), sizeof objects), ...);
    }

  private:
    template <class T> static void* address(T& object) { // volatile state too
        return const_cast<std::remove_cv_t<T>*>(&object);
    }
    static void keep(ResetSet* set, void* object, size_t size);
};

// Runs every registered reset, in no particular order (no reset reads another's state).
void reset_all();

} // namespace kit
