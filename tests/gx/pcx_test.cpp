// PCX pictures loaded through the picture library: both pixel layouts, placement and clipping,
// runs across scan lines, and damaged files that must fail safely with an error code.
#include <gtest/gtest.h>

#include <functional>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "tests/gx/gx_test_util.h"

using namespace gxtest;

namespace {

uint8_t colour(int x, int y) {
    return uint8_t((x + 3 * y) % 15 + 1);
} // never 0

class Pcx : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 20, 10), gxSUCCESS);
    }
    void TearDown() override { GXCLOSELIB(&lib); }

    // Stores the picture as the library's only entry and loads it at (x, y) of the buffer.
    int16_t load(const Bytes& pcx, int x, int y) {
        GXCLOSELIB(&lib);
        write_file("pics.gxx", make_lib({{"pic.pcx", pcx}}));
        EXPECT_EQ(GXOPENLIB(1, "pics.gxx", &lib, cache, 500), gxSUCCESS);
        return PCXLIBVIRTUAL(&lib, "pic.pcx", &vh, x, y);
    }

    // Checks the buffer against `want(x, y)` given in picture coordinates; -1 means untouched.
    void expect_buffer(int px, int py, const std::function<int(int, int)>& want) {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const int w = want(x - px, y - py);
                ASSERT_EQ(at(vh, x, y), w < 0 ? 0 : w) << "at " << x << "," << y;
            }
    }

    ScratchDir dir;
    GXHEADER vh;
    GXLIB lib;
    uint8_t cache[500];
};

TEST_F(Pcx, PlanarPictureAtAnOffset) {
    EXPECT_EQ(load(make_pcx(13, 5, colour), 2, 1), gxSUCCESS);
    expect_buffer(
        2, 1, [](int x, int y) { return x >= 0 && x < 13 && y >= 0 && y < 5 ? colour(x, y) : -1; });
}

TEST_F(Pcx, ClippedAtEveryEdge) {
    EXPECT_EQ(load(make_pcx(30, 14, colour), -3, -2), gxSUCCESS);
    expect_buffer(-3, -2, [](int x, int y) { return colour(x, y); });
}

TEST_F(Pcx, EightBitIndicesKeepTheirLowFourBits) {
    auto value = [](int x, int y) { return uint8_t(x * 37 + y * 101); };
    EXPECT_EQ(load(make_pcx(9, 4, value, true), 0, 0), gxSUCCESS);
    expect_buffer(0, 0, [&](int x, int y) { return x < 9 && y < 4 ? value(x, y) & 15 : -1; });
}

TEST_F(Pcx, RunsMayCrossScanLines) {
    Bytes pcx = make_pcx(
        10, 6, [](int, int) { return 7; }, true);
    pcx.resize(128);
    rle(pcx, Bytes(60, 7)); // one stream: the runs of 63 span rows
    EXPECT_EQ(load(pcx, 0, 0), gxSUCCESS);
    expect_buffer(0, 0, [](int x, int y) { return x < 10 && y < 6 ? 7 : -1; });
}

uint8_t white(int, int) {
    return 15;
}

// A damaged picture: what is done to a good 16×8 planar one, the code, how many of its rows are
// drawn (-1: some first rows, fewer than all) and their colours.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> harm;
    int16_t code;
    int rows;
    uint8_t (*pixel)(int, int) = colour;
};

TEST_F(Pcx, DamagedFilesFailSafely) {
    const Damage cases[] = {
        {"header cut short", [](Bytes& b) { b.resize(100); }, gxERR_BADFILE, 0},
        {"data cut short", [](Bytes& b) { b.resize(128 + (b.size() - 128) / 2); }, gxERR_BADFILE,
         -1},
        {"height far beyond the data", [](Bytes& b) { put16(b, 10, 60000); }, gxERR_BADFILE, 8},
        {"width beyond the line bytes", [](Bytes& b) { put16(b, 8, 1000); }, gxERR_BADFILE, 0},
        {"huge dimensions",
         [](Bytes& b) { put16(b, 8, 65535), put16(b, 10, 65535), put16(b, 66, 65535); },
         gxERR_BADFILE, 0},
        {"zero bytes per line", [](Bytes& b) { put16(b, 66, 0); }, gxERR_BADFILE, 0},
        {"run past the end",
         [](Bytes& b) {
             b.resize(128), b.insert(b.end(), {0xC8, 0xFF, 0xC8});
         },
         gxERR_BADFILE, 1, white},
        {"not a PCX", [](Bytes& b) { b[0] = 'G'; }, gxERR_BADFILE, 0},
        {"4 bits in one plane", [](Bytes& b) { b[3] = 4, b[65] = 1; }, gxERR_BADFILE, 0},
        {"min above max", [](Bytes& b) { put16(b, 4, 20); }, gxERR_BADFILE, 0},
        {"empty", [](Bytes& b) { b.clear(); }, gxERR_BADFILE, 0},
    };
    const Bytes good = make_pcx(16, 8, colour);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        GXCLEARVIRTUAL(&vh, 0);
        Bytes pcx = good;
        d.harm(pcx);
        EXPECT_EQ(load(pcx, 2, 1), d.code);
        int rows = 0; // buffer row y holds picture row y - 1
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                if (at(vh, x, y)) rows = y;
        if (d.rows >= 0) {
            EXPECT_EQ(rows, d.rows);
        } else {
            EXPECT_GT(rows, 0);
            EXPECT_LT(rows, 8);
        }
        expect_buffer(2, 1, [&](int x, int y) {
            return x >= 0 && x < 16 && y >= 0 && y < rows ? d.pixel(x, y) : -1;
        });
    }
}

} // namespace
