// The clip programs run inside the main program as program images, on the speaker route on the
// headless host: the images hold the native clip programs' load images, a clip plays its length
// in virtual time and is heard, a key stops it and stays in the buffer, and a missing or damaged
// program is passed over as a process that cannot start is.
#include "fixture.h"
#include "measure.h"

#include "common/globals.h"
#include "kit/dos/dos.h"
#include "kit/dos/program_image.h"
#include "kit/gx/gx.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/worx/voc_read.h"
#include "sound/sound.h"
#include "speaker/speaker.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The bytes of a native program's section of that name, in an ELF file of the class the
// header types give; empty when it has none or the file does not hold what its headers say.
template <class Header, class Section>
std::vector<uint8_t> elf_section_of(const std::vector<uint8_t>& elf, const char* name) {
    auto inside = [&](uint64_t at, uint64_t size) {
        return at <= elf.size() && size <= elf.size() - at;
    };
    if (!inside(0, sizeof(Header))) return {};
    Header eh;
    std::memcpy(&eh, elf.data(), sizeof eh);
    auto section = [&](uint64_t k, Section& sh) {
        const uint64_t at = eh.e_shoff + k * sizeof sh;
        if (!inside(at, sizeof sh)) return false;
        std::memcpy(&sh, elf.data() + at, sizeof sh);
        return inside(sh.sh_offset, sh.sh_size);
    };
    Section names;
    if (!section(eh.e_shstrndx, names)) return {};
    for (uint64_t k = 0; k < eh.e_shnum; ++k) {
        Section sh;
        if (!section(k, sh) || sh.sh_name >= names.sh_size) continue;
        const char* n = reinterpret_cast<const char*>(elf.data() + names.sh_offset + sh.sh_name);
        if (strnlen(n, names.sh_size - sh.sh_name) < names.sh_size - sh.sh_name &&
            std::strcmp(n, name) == 0)
            return {elf.begin() + long(sh.sh_offset),
                    elf.begin() + long(sh.sh_offset + sh.sh_size)};
    }
    return {};
}

// The same for a program of this machine's ELF class, 32- or 64-bit.
std::vector<uint8_t> elf_section(const std::vector<uint8_t>& elf, const char* name) {
    if (elf.size() <= EI_CLASS) return {};
    if (elf[EI_CLASS] == ELFCLASS32) return elf_section_of<Elf32_Ehdr, Elf32_Shdr>(elf, name);
    return elf_section_of<Elf64_Ehdr, Elf64_Shdr>(elf, name);
}

// The memory a program image describes: its stored start, then zeros.
std::vector<uint8_t> image_memory(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> memory(little32(image, 20), 0);
    const uint32_t stored = little32(image, 24);
    std::copy_n(image.begin() + long(kit::image_header_size), stored, memory.begin());
    return memory;
}

double clip_seconds(const char* clip) {
    std::vector<uint8_t> samples;
    uint32_t rate = 1;
    kit::read_voc(read_file(fs::path(TOT1_RUN_DIR) / (std::string(clip) + ".voc")), samples, rate);
    return double(samples.size()) / rate;
}

size_t frame_at(uint64_t ms) {
    return size_t(ms * 48);
}

TEST(ClipImages, HoldTheLoadImagesOfTheNativeClipPrograms) {
    int seen = 0;
    // English's images, and each other language's in its folder
    for (const auto& entry : fs::recursive_directory_iterator(TOT1_IMAGE_DIR)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = fs::relative(entry.path(), TOT1_IMAGE_DIR);
        SCOPED_TRACE(name.string());
        const std::vector<uint8_t> image = read_file(entry.path());
        ASSERT_GE(image.size(), kit::image_header_size);
        ASSERT_EQ(std::memcmp(image.data(), kit::image_signature, 16), 0);
        EXPECT_EQ(little32(image, 16), 10u); // the block 10 bytes in
        const std::vector<uint8_t> native =
            elf_section(read_file(fs::path(TOT1_RUN_DIR) / name), ".tot1sound");
        ASSERT_FALSE(native.empty());
        EXPECT_TRUE(image_memory(image) == native);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

class ClipImagesInside : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        kit::set_image_main(clipimage);
        CardPresent = 0;
    }
    void TearDown() override {
        kit::set_image_main(nullptr);
        ProgramTest::TearDown();
    }
    static void put_image(const std::string& name) {
        fs::copy_file(fs::path(TOT1_IMAGE_DIR) / name, name, fs::copy_options::overwrite_existing);
    }
    // Plays the clip through the program's own call; the virtual milliseconds it took.
    static uint64_t play(const char* clip) {
        std::string name = std::string(clip) + ".voc";
        const uint64_t t0 = headless::now_ms();
        playit(name.data());
        return headless::now_ms() - t0;
    }
};

TEST_F(ClipImagesInside, PlayTheirLengthInVirtualTimeAndAreHeard) {
    for (const char* clip : {"one", "pt", "i1gain"}) {
        SCOPED_TRACE(clip);
        put_image(std::string(clip) + ".exe");
        const size_t from = headless::audio().size();
        const uint64_t t0 = headless::now_ms();
        EXPECT_EQ(spawnl(0, (std::string(clip) + ".exe").c_str(), nullptr), 0);
        const uint64_t took = headless::now_ms() - t0;
        const double length_ms = clip_seconds(clip) * 1000;
        EXPECT_GE(double(took), length_ms);
        EXPECT_LT(double(took), length_ms + 1000); // the calibration takes a few ticks
        // Heard over the clip's last part, silent once it has ended.
        const size_t end = headless::audio().size();
        EXPECT_GT(
            speaker_test::rms(headless::audio(), end - frame_at(uint64_t(length_ms / 2)), end),
            500.0);
        EXPECT_EQ(end - from, frame_at(took));
        EXPECT_TRUE(headless::child_keys().empty());
    }
}

// The samples from the first to the last one that is not zero.
std::vector<int16_t> sounding(const std::vector<int16_t>& pcm, size_t from) {
    auto first = std::find_if(pcm.begin() + long(from), pcm.end(), [](int16_t v) { return v; });
    auto last = std::find_if(pcm.rbegin(), pcm.rend(), [](int16_t v) { return v; }).base();
    return first < last ? std::vector<int16_t>(first, last) : std::vector<int16_t>{};
}

TEST_F(ClipImagesInside, SoundAsWhenPlayedFirstWhateverPlayedBefore) {
    for (const char* name : {"one.exe", "pt.exe", "j6.exe"})
        put_image(name);
    play("one");
    const std::vector<int16_t> first = sounding(headless::audio(), 0);
    ASSERT_FALSE(first.empty());
    FXPLAYTONE(440, 30); // a tone of the parent's own, left to ring when it ended
    play("pt");
    play("j6");
    const size_t from = headless::audio().size();
    play("one");
    EXPECT_TRUE(sounding(headless::audio(), from) == first);
}

TEST_F(ClipImagesInside, AKeyStopsTheClipAndStaysInTheBuffer) {
    put_image("i1gain.exe");
    const uint64_t whole = play("i1gain");
    headless::press_at(headless::now_ms() + 700, kit::bios_key_for_char('7'));
    const uint64_t stopped = play("i1gain");
    EXPECT_LT(stopped + 200, whole);
    EXPECT_GE(stopped, 700u);
    EXPECT_LE(stopped, 700u + 60); // the stop, and the speaker's last frames let out
    EXPECT_EQ(kit::keys_waiting(), 1);
    EXPECT_EQ(getch(), '7');
    // Heard until the key came.
    const auto& pcm = headless::audio();
    const size_t key = pcm.size() - frame_at(stopped - 700);
    EXPECT_GT(speaker_test::rms(pcm, key - frame_at(100), key), 500.0);
}

TEST_F(ClipImagesInside, ABrokenProgramDoesNotStartAndTheNextOnePlays) {
    put_image("one.exe");
    const std::vector<uint8_t> good = read_file("one.exe");
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> broken = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 28)},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
        {"data past the memory", with(16, little32(good, 20))},
        {"more stored than the memory", with(20, little32(good, 24) - 1)},
        {"a huge memory", with(20, 1u << 30)},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        write_file("ZERO.exe", bytes);
        const size_t heard = headless::audio().size();
        EXPECT_EQ(spawnl(0, "ZERO.exe", nullptr), -1);
        EXPECT_EQ(play("ZERO"), 0u);
        EXPECT_EQ(headless::audio().size(), heard);
    }
    EXPECT_GT(play("one"), 0u);
    fs::remove("one.exe"); // missing: nothing is started, no time passes
    EXPECT_EQ(play("one"), 0u);
    EXPECT_TRUE(headless::spawned().empty()); // none went to the host as a process

    kit::set_image_main(nullptr); // a program that does not have the player
    put_image("one.exe");
    EXPECT_EQ(spawnl(0, "one.exe", nullptr), -1);
}

TEST_F(ClipImagesInside, TheWholeProgramPlaysThemAndEndsWhileOnePlays) {
    for (const auto& entry : fs::directory_iterator(TOT1_IMAGE_DIR))
        if (entry.is_regular_file()) // English's, not the other languages' folders
            put_image(entry.path().filename());
    // Escape at the menu, then at the farewell.
    auto escape_when_asked = [] {
        headless::on_empty_poll([] { headless::press(kit::key_escape); });
    };
    escape_when_asked();
    EXPECT_EQ(run_program({"speaker"}), headless::returned);
    const uint64_t jingle = uint64_t(clip_seconds("pt") * 1000);
    EXPECT_GT(headless::now_ms(), jingle);
    EXPECT_GT(speaker_test::rms(headless::audio(), 0, frame_at(jingle)), 500.0);

    // The window closed while the jingle plays: the program ends at once, and a fresh start plays
    // again.
    start();
    headless::on_poll_events([closed = false]() mutable {
        if (closed || headless::now_ms() < 400) return;
        closed = true;
        headless::close_window();
    });
    EXPECT_EQ(run_program({"speaker"}), 0);
    EXPECT_LE(headless::now_ms(), 402u);
    EXPECT_FALSE(headless::audio_open());
    start();
    escape_when_asked();
    EXPECT_EQ(run_program({"speaker"}), headless::returned);
    EXPECT_GT(headless::now_ms(), jingle);
}

} // namespace
