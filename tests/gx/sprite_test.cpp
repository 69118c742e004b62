// Images and sprites: the key colour left transparent, the points a flight shows the sprite at,
// the background put back exactly, flags 2 leaving the sprite drawn, the pace of a flight, and
// the memory budget charged and given back.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"
#include "kit/mem/budget.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

namespace {

std::vector<std::vector<uint8_t>> frames; // every frame the host was given

// The screen before the sprite: colours 1 to 3 only.
uint8_t background(int x, int y) {
    return uint8_t((x + 2 * y) % 3 + 1);
}

// A 6×5 picture: a frame of 12 with its top-left pixel 13, and a hole of the key colour 15.
uint8_t picture(int x, int y) {
    if (x == 0 && y == 0) return 13;
    return x >= 2 && x <= 3 && y >= 1 && y <= 3 ? 15 : 12;
}
constexpr int pic_w = 6, pic_h = 5;

class Sprite : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        headless::on_present(
            [] { frames.emplace_back(headless::pixels(), headless::pixels() + 640 * 480); });
        frames.clear();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                kit::screen_pixels()[y * 640 + x] = background(x, y);
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, pic_w, pic_h), gxSUCCESS);
        for (int y = 0; y < pic_h; ++y)
            for (int x = 0; x < pic_w; ++x)
                vh.pixels[y * pic_w + x] = picture(x, y);
        FXSETKEYCOLOR(15);
    }

    // The screen as the background with the picture drawn at (px, py), the key colour skipped.
    static uint8_t expected(int x, int y, int px, int py) {
        const int u = x - px, v = y - py;
        if (u >= 0 && u < pic_w && v >= 0 && v < pic_h && picture(u, v) != 15) return picture(u, v);
        return background(x, y);
    }

    static void expect_screen(const uint8_t* px, int at_x, int at_y) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(px[y * 640 + x], expected(x, y, at_x, at_y)) << x << "," << y;
    }

    GXHEADER vh;
};

TEST_F(Sprite, ImagesLeaveTheKeyColourTransparent) {
    FXIMAGE image;
    ASSERT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxSUCCESS);
    GXCLEARVIRTUAL(&vh, 4); // the image keeps its own copy
    for (auto [x, y] : {std::pair{100, 200}, {-3, -2}, {637, 477}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        ASSERT_EQ(FXPUTIMAGE(&image, int16_t(x), int16_t(y), 0), gxSUCCESS);
        expect_screen(kit::screen_pixels(), x, y);
        for (int i = 0; i < 640 * 480; ++i)
            kit::screen_pixels()[i] = background(i % 640, i / 640);
    }
    EXPECT_EQ(FXPUTIMAGE(&image, 0, 0, 1), gxERR_BADARG);

    // The key colour counts for images made after it is set.
    FXSETKEYCOLOR(12);
    FXIMAGE other;
    for (int y = 0; y < pic_h; ++y)
        for (int x = 0; x < pic_w; ++x)
            vh.pixels[y * pic_w + x] = picture(x, y);
    ASSERT_EQ(FXCREATEIMAGE(&other, &vh, 0), gxSUCCESS);
    FXPUTIMAGE(&other, 10, 10, 0);
    EXPECT_EQ(headless::pixel(13, 12), 15);
    EXPECT_EQ(headless::pixel(11, 10), background(11, 10));
    EXPECT_EQ(headless::pixel(10, 10), 13);
    FXPUTIMAGE(&image, 10, 10, 0);
    EXPECT_EQ(headless::pixel(13, 12), 15); // still the hole of the first image
    EXPECT_EQ(headless::pixel(11, 10), 12);
    EXPECT_EQ(FXSETKEYCOLOR(16), gxERR_BADARG);
}

// The top-left corner of the sprite in a frame: where its pixel 13 is.
std::pair<int, int> sprite_at(const std::vector<uint8_t>& f) {
    for (int i = 0; i < 640 * 480; ++i)
        if (f[i] == 13) return {i % 640, i / 640};
    return {-1, -1};
}

TEST_F(Sprite, FlightsShowEveryStepthPointAndPutTheBackgroundBack) {
    struct Case {
        int x1, y1, x2, y2, step, flags;
        std::pair<int, int> last; // the last point shown
    };
    const Case cases[] = {
        {100, 50, 100, 67, 3, 2, {100, 65}},    // 17 down in steps of 3: two short
        {100, 50, 100, 68, 3, 2, {100, 68}},    // a multiple of the step: at the end
        {200, 300, 200, 285, 2, 2, {200, 286}}, // 15 up in steps of 2: one short
        {40, 40, 19, 50, 4, 0, {20, 50}},       // left and down, one short along the longer axis
        {300, 10, 300, 12, 5, 2, {300, 10}},    // a step longer than the flight: the start only
        {630, 476, 639, 479, 3, 0, {639, 479}}, // partly off the screen
    };
    FXIMAGE image;
    FXSPRITE sprite;
    ASSERT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxSUCCESS);
    ASSERT_EQ(FXCREATESPRITE(&sprite, &image, 0), gxSUCCESS);
    FXSETDELAY(20); // a frame is presented in every pause
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        frames.clear();
        ASSERT_EQ(FXFLYSPRITE(&sprite, c.x1, c.y1, c.x2, c.y2, c.step, c.flags), gxSUCCESS);
        // The points of the line nearest the ideal one (the cases have no ties), every step-th
        // of them from the start.
        std::vector<std::pair<int, int>> want;
        const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        for (int k = 0; k <= n; k += c.step)
            want.push_back({int(std::lround(c.x1 + double(c.x2 - c.x1) * k / n)),
                            int(std::lround(c.y1 + double(c.y2 - c.y1) * k / n))});
        ASSERT_EQ(frames.size(), want.size());
        EXPECT_EQ(want.back(), c.last);
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(sprite_at(frames[i]), want[i]);
            expect_screen(frames[i].data(), want[i].first, want[i].second); // no trail
        }
        kit::screen_settle();
        if (c.flags & 2) {
            expect_screen(kit::screen_pixels(), c.last.first, c.last.second);
            for (int i = 0; i < 640 * 480; ++i)
                kit::screen_pixels()[i] = background(i % 640, i / 640);
        } else {
            expect_screen(kit::screen_pixels(), -100, -100);
        }
    }
    EXPECT_EQ(FXFLYSPRITE(&sprite, 0, 0, 10, 10, 0, 2), gxERR_BADARG);
}

TEST_F(Sprite, AFallIsSeen) {
    // An apple-sized sprite falling 150 pixels in steps of 3 with no pause: paced like copies to
    // the old card, so it takes a visible fraction of a second.
    GXHEADER apple;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &apple, gxVGA_12, 32, 30), gxSUCCESS);
    GXCLEARVIRTUAL(&apple, 4);
    FXIMAGE image;
    FXSPRITE sprite;
    ASSERT_EQ(FXCREATEIMAGE(&image, &apple, 0), gxSUCCESS);
    ASSERT_EQ(FXCREATESPRITE(&sprite, &image, 0), gxSUCCESS);
    const uint64_t t0 = kit::now_us();
    FXFLYSPRITE(&sprite, 300, 100, 300, 250, 3, 2);
    kit::screen_settle();
    const uint64_t took = kit::now_us() - t0;
    EXPECT_GT(took, 200000u);
    EXPECT_LT(took, 1000000u);
    EXPECT_GT(frames.size(), 10u); // presented as it moves, not only at the end
}

TEST_F(Sprite, MemoryIsChargedAndGivenBack) {
    const uint32_t before = kit::budget_used();
    const uint32_t image_bytes = kit::planar_bytes(pic_w, pic_h) + 1 * pic_h; // picture + mask
    FXIMAGE image;
    FXSPRITE sprite;
    ASSERT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxSUCCESS);
    EXPECT_EQ(kit::budget_used() - before, image_bytes);
    ASSERT_EQ(FXCREATESPRITE(&sprite, &image, 0), gxSUCCESS);
    const uint32_t sprite_bytes = kit::budget_used() - before - image_bytes;
    EXPECT_GE(sprite_bytes, image_bytes + kit::planar_bytes(pic_w, pic_h)); // and a save area

    // The sprite keeps its own picture: it flies after its image is gone.
    EXPECT_EQ(FXDESTROYIMAGE(&image), gxSUCCESS);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(kit::budget_used() - before, sprite_bytes);
    EXPECT_EQ(FXFLYSPRITE(&sprite, 5, 5, 9, 5, 1, 2), gxSUCCESS);
    EXPECT_EQ(headless::pixel(9, 5), 13);
    EXPECT_EQ(FXDESTROYSPRITE(&sprite), gxSUCCESS);
    EXPECT_EQ(kit::budget_used(), before);

    // Unknown, freed and forged handles are errors.
    FXIMAGE forged_image{&vh};
    FXSPRITE forged_sprite{&vh};
    EXPECT_EQ(FXDESTROYIMAGE(&image), gxERR_NOTOPEN);
    EXPECT_EQ(FXDESTROYSPRITE(&sprite), gxERR_NOTOPEN);
    EXPECT_EQ(FXDESTROYIMAGE(&forged_image), gxERR_NOTOPEN);
    EXPECT_EQ(FXDESTROYSPRITE(&forged_sprite), gxERR_NOTOPEN);
    EXPECT_EQ(FXPUTIMAGE(&image, 0, 0, 0), gxERR_NOTOPEN);
    EXPECT_EQ(FXFLYSPRITE(&sprite, 0, 0, 5, 5, 1, 2), gxERR_NOTOPEN);
    EXPECT_EQ(FXCREATESPRITE(&sprite, &image, 0), gxERR_NOTOPEN);
    GXHEADER gone = vh;
    GXDESTROYVIRTUAL(&gone);
    EXPECT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxERR_NOTOPEN);
    EXPECT_EQ(kit::budget_used(), before - kit::planar_bytes(pic_w, pic_h));
}

TEST_F(Sprite, NotEnoughMemory) {
    FXIMAGE image;
    FXSPRITE sprite;
    const uint32_t used = kit::budget_used();
    kit::budget_set_limit(used + kit::planar_bytes(pic_w, pic_h));
    EXPECT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxERR_NOMEM);
    EXPECT_EQ(image.data, nullptr);
    kit::budget_set_limit(used + 2 * kit::planar_bytes(pic_w, pic_h));
    ASSERT_EQ(FXCREATEIMAGE(&image, &vh, 0), gxSUCCESS);
    EXPECT_EQ(FXCREATESPRITE(&sprite, &image, 0), gxERR_NOMEM);
    EXPECT_EQ(sprite.data, nullptr);
    EXPECT_EQ(FXCREATESPRITE(&sprite, &image, 1), gxERR_BADARG);
    EXPECT_EQ(FXCREATEIMAGE(&image, &vh, 1), gxERR_BADARG);
}

} // namespace
