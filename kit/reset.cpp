// The registry of resets.
#include "kit/reset.h"

#include <cstring>
#include <vector>

namespace kit {

namespace {

// The object is held by address only, so whatever is registered must still exist at every later
// reset.
struct Snapshot {
    void* object;
    std::vector<unsigned char> initial;
};

// Built on first use: registrations run during start-up, in any order across files.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}

std::vector<Snapshot>& snapshots() {
    static std::vector<Snapshot> list;
    return list;
}

} // namespace

OnReset::OnReset(void (*reset)()) {
    resets().push_back(reset);
}

void ResetToInitial::keep(ResetSet* set, void* object, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(object);
    snapshots().push_back({object, std::vector<unsigned char>(bytes, bytes + size)});
    // The set gets its own copy of the bytes, so nothing it holds depends on the snapshot list,
    // which may move its elements as it grows.
    if (set) set->initial_.emplace_back(object, snapshots().back().initial);
}

void ResetSet::reset() const {
    for (const auto& [object, initial] : initial_)
        std::memcpy(object, initial.data(), initial.size());
}

void reset_all() {
    // Snapshots go back before the functions run, so where both touch the same state the function
    // has the last word.
    for (const Snapshot& s : snapshots())
        std::memcpy(s.object, s.initial.data(), s.initial.size());
    for (void (*reset)() : resets())
        reset();
}

} // namespace kit
