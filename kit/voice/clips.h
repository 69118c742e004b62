// The clips a family may record: every spoken clip, in the order a recorder offers them, with
// the English words of each (the jingle is not spoken and stays one for all).
#pragma once
#include <array>
#include <string_view>

namespace kit::voice {

struct ClipWords {
    std::string_view name;  // the clip's file is name + ".voc"
    std::string_view words; // what the built-in clip says in English
};

constexpr std::array<ClipWords, 29> spoken_clips{{
    {"ZERO", "zero"},
    {"one", "one"},
    {"two", "two"},
    {"three", "three"},
    {"four", "four"},
    {"five", "five"},
    {"six", "six"},
    {"seven", "seven"},
    {"eight", "eight"},
    {"nine", "nine"},
    {"a", "A"},
    {"b", "B"},
    {"c", "C"},
    {"i1gain", "You did it! Let's play again!"},
    {"j4", "Great job!"},
    {"v2", "Well done!"},
    {"k2", "You got it!"},
    {"j6", "Hurray!"},
    {"v1", "Super!"},
    {"j3", "That's right!"},
    {"v3", "Wonderful!"},
    {"v4", "Yes! Good counting!"},
    {"v5", "Awesome!"},
    {"v6", "Fantastic!"},
    {"k1", "You are so smart!"},
    {"j5", "Excellent!"},
    {"k3", "Way to go!"},
    {"k4", "Terrific!"},
    {"k5", "Yippee! You are a star!"},
}};

// The clip of that name (compared as written), or null.
constexpr const ClipWords* find_clip(std::string_view name) {
    for (const ClipWords& c : spoken_clips)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace kit::voice
