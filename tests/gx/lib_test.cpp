// The picture library: looking pictures up by name, missing and damaged library files, and the
// handles of unopened or closed libraries.
#include <gtest/gtest.h>

#include <functional>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "tests/gx/gx_test_util.h"

using namespace gxtest;

namespace {

// Builds small two-picture library files on disk, opens them through the kit and judges each load
// by its return code and by pixels of an 8×8 buffer. SetUp must create that buffer before a test
// draws, and the tests share one library handle and one cache per fixture. Failed opens and closes
// are followed by further calls on the same handle, which must report it as not open.
class Lib : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 8, 8), gxSUCCESS);
    }

    // Fills the whole buffer with one colour, so a single pixel tells which picture was drawn
    // last; four planes limit c to 0..15.
    Bytes picture(uint8_t c) {
        return make_pcx(8, 8, [c](int, int) { return c; });
    }
    // The stored names differ in case, so lookups must fold both the stored and the requested
    // name.
    Bytes library() { return make_lib({{"TITLE.PCX", picture(3)}, {"keypad.pcx", picture(12)}}); }

    // Declared first, so the working directory has changed before any test writes a file.
    ScratchDir dir;
    GXHEADER vh;
    GXLIB lib;
    uint8_t cache[500];
};

TEST_F(Lib, PicturesAreFoundByNameInAnyCase) {
    write_file("playtote.gxx", library());
    ASSERT_EQ(GXOPENLIB(1, "playtote.gxx", &lib, cache, 500), gxSUCCESS);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pcx", &vh, 0, 0), gxSUCCESS);
    EXPECT_EQ(at(vh, 7, 7), 3);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "KEYPAD.PCX", &vh, 0, 0), gxSUCCESS);
    EXPECT_EQ(at(vh, 0, 0), 12);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "apple.pcx", &vh, 0, 0), gxERR_NOTINLIB);
    // A mere prefix of a stored name must not match.
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pc", &vh, 0, 0), gxERR_NOTINLIB);
    EXPECT_EQ(at(vh, 0, 0), 12);
    EXPECT_EQ(GXCLOSELIB(&lib), gxSUCCESS);
    EXPECT_EQ(GXCLOSELIB(&lib), gxERR_NOTOPEN);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pcx", &vh, 0, 0), gxERR_NOTOPEN);
}

TEST_F(Lib, UnopenedLibraryAndMissingFile) {
    EXPECT_EQ(GXCLOSELIB(&lib), gxERR_NOTOPEN);
    EXPECT_EQ(GXOPENLIB(1, "playtote.gxx", &lib, cache, 500), gxERR_NOFILE);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pcx", &vh, 0, 0), gxERR_NOTOPEN);
    EXPECT_EQ(GXCLOSELIB(&lib), gxERR_NOTOPEN);
}

TEST_F(Lib, DamagedDirectoryIsRefused) {
    // The intact directory ends at 10 + 2 × 21 = 52 bytes; 4000 entries would need 84010.
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"wrong magic", [](Bytes& b) { b[3] = 'X'; }},
        {"more entries than the file holds", [](Bytes& b) { put16(b, 8, 4000); }},
        {"cut inside the directory", [](Bytes& b) { b.resize(20); }},
        {"cut inside the count", [](Bytes& b) { b.resize(9); }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const auto& [what, harm] : cases) {
        SCOPED_TRACE(what);
        Bytes b = library();
        harm(b);
        write_file("playtote.gxx", b);
        EXPECT_EQ(GXOPENLIB(1, "playtote.gxx", &lib, cache, 500), gxERR_BADFILE);
        EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pcx", &vh, 0, 0), gxERR_NOTOPEN);
        EXPECT_EQ(GXCLOSELIB(&lib), gxERR_NOTOPEN);
    }
}

TEST_F(Lib, EntryPointingPastTheEndFailsAlone) {
    Bytes b = library();
    const size_t title_size = 10 + 13 + 4; // the first entry's size field
    // The size becomes 65535, far more than the file holds after offset 52, yet opening still
    // succeeds.
    put16(b, title_size, 0xFFFF);
    write_file("playtote.gxx", b);
    ASSERT_EQ(GXOPENLIB(1, "playtote.gxx", &lib, cache, 500), gxSUCCESS);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "title.pcx", &vh, 0, 0), gxERR_BADFILE);
    EXPECT_EQ(at(vh, 0, 0), 0);
    EXPECT_EQ(PCXLIBVIRTUAL(&lib, "keypad.pcx", &vh, 0, 0), gxSUCCESS);
    EXPECT_EQ(at(vh, 0, 0), 12);
    EXPECT_EQ(GXCLOSELIB(&lib), gxSUCCESS);
}

} // namespace
