// Shared by the tests of the desktop hosts' windows: a screen to show, and the key latency log
// the hosts write (TOT1_LATENCY_LOG).
#pragma once
#include "kit/host/host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A screen where neighbouring pixels differ, so that a pixel taken from one place off shows.
inline std::vector<uint8_t> pattern() {
    std::vector<uint8_t> p(kit::screen_width * kit::screen_height);
    for (int y = 0; y < kit::screen_height; ++y)
        for (int x = 0; x < kit::screen_width; ++x)
            p[size_t(y * kit::screen_width + x)] = uint8_t((x * 5 + y * 3 + x / 7 + y / 11) % 16);
    return p;
}

// The lines of a text file; none when it cannot be read.
inline std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The log has `count` lines, each at least `at_least_ms` milliseconds (the time the test let
// pass between the key events and the presentation) and under ten seconds.
inline void expect_latency_lines(const std::string& path, size_t count, int at_least_ms) {
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), count);
    for (const std::string& line : lines) {
        const int ms = std::stoi(line);
        EXPECT_GE(ms, at_least_ms) << "the time from the key event, not from the presentation";
        EXPECT_LT(ms, 10000);
    }
}
