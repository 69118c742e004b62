// The language: the .mo reader on whole, damaged and truncated catalogs, the choice from the
// environment in gettext's order, and a language's own files found before English's.
#include "kit/dos/dos.h"
#include "kit/host/headless/headless.h"
#include "kit/lang/catalog.h"
#include "kit/lang/language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The stream is read byte by byte to its end. A file that can't be opened gives an empty vector,
// not an error, so a wrong path shows up only in the caller's checks.
std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces the file if it exists. The temporary stream is closed at the end of the statement, so
// the bytes are on file before the function returns and can be read back at once.
void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Both paths come from macros set by the build. The tests alter copies in memory or in the scratch
// folder, not these files, so each test starts from the same catalog.
const fs::path little = LANG_TEST_MO;
const fs::path big = LANG_TEST_MO_BIG;

} // namespace

TEST(Catalog, FindsTranslationsInEitherByteOrder) {
    for (const fs::path& file : {little, big}) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = read_bytes(file);
        kit::Catalog c;
        ASSERT_TRUE(c.parse(bytes.data(), bytes.size()));
        EXPECT_EQ(c.find("Matching"), "Parejas");
        EXPECT_EQ(c.find("Number"), "Número");
        // A context's message is found in its context alone; the header, plural forms and an
        // untranslated one give nothing.
        EXPECT_EQ(c.find("door", "Open"), "Abrir");
        EXPECT_EQ(c.find("door", "Matching"), "");
        // A context cut short must not match: "doo" is only the start of "door".
        EXPECT_EQ(c.find("doo", "Open"), "");
        // "Open" exists under the context "door", so without a context it is not found. "Matchin"
        // checks that a mere beginning of an id is no match.
        for (const char* none : {"", "Open", "apple", "apples", "untranslated", "Matchin"})
            EXPECT_EQ(c.find(none), "") << none;
    }
}

// One Catalog is reused for every bad input, so each refusal must also leave it empty and not
// holding entries from an earlier attempt.
TEST(Catalog, RefusesDamagedAndTruncatedCatalogs) {
    const std::vector<uint8_t> whole = read_bytes(little);
    kit::Catalog c;
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(n));
        // The strings lie at the end of msgfmt's file, so every shorter part lacks one.
        EXPECT_FALSE(c.parse(part.data(), part.size())) << n;
        EXPECT_EQ(c.size(), 0u);
    }
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each offset is that of a 32-bit word in the .mo layout: the header fields at 0 to 16, then
    // at 28 the first length in the table of originals. The large values also catch sums done in
    // 32 bits: 0x7FFFFFFF entries of 8 bytes come to far more than 32 bits hold, and a table at
    // 0xFFFFFFF0 wraps to 0 after 16 bytes. The translations table placed at the file's size
    // starts just past the last byte.
    for (const Damage& d : {Damage{"magic", 0, 0x12345678}, Damage{"revision", 4, 0x20000},
                            Damage{"count", 8, 0x7FFFFFFF}, Damage{"originals", 12, 0xFFFFFFF0},
                            Damage{"translations", 16, uint32_t(whole.size())},
                            Damage{"a string's length", 28, 0xFFFFFFFF}}) {
        std::vector<uint8_t> bad = whole;
        std::memcpy(bad.data() + d.at, &d.value, 4);
        EXPECT_FALSE(c.parse(bad.data(), bad.size())) << d.what;
        EXPECT_EQ(c.find("Matching"), "") << d.what;
    }
}

TEST(Catalog, LeavesOutTranslationsThatAreNotUtf8) {
    std::vector<uint8_t> bytes = read_bytes(little);
    const std::string text(bytes.begin(), bytes.end());
    // The byte 0xFF occurs nowhere in UTF-8. Overwriting one letter keeps every length and offset
    // right, so the catalog still parses and only this message is dropped. The position found in
    // the text copy is valid in the bytes, as the two are the same up to here.
    bytes[text.find("Parejas")] = 0xFF;
    kit::Catalog c;
    ASSERT_TRUE(c.parse(bytes.data(), bytes.size()));
    EXPECT_EQ(c.find("Matching"), "");
    EXPECT_EQ(c.find("Number"), "Número");
}

TEST(Catalog, Utf8) {
    // The refused strings are, in order: a lead byte with nothing after it, two overlong forms, a
    // surrogate, a value just above 0x10FFFF, a continuation byte on its own, and a three-byte
    // form cut after two.
    const std::map<std::string, bool> cases = {{"plain", true},
                                               {"Número Ésc", true},
                                               {"\xD0\x96 \xE2\x82\xAC", true},
                                               {"\xF0\x9F\x8D\x8E", true},
                                               {"\xEF\xBF\xBD", true},
                                               {"\xC3", false},
                                               {"\xC0\xAF", false},
                                               {"\xE0\x80\xAF", false},
                                               {"\xED\xA0\x80", false},
                                               {"\xF4\x90\x80\x80", false},
                                               {"\x80", false},
                                               {"\xE2\x82", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(kit::valid_utf8(text), valid) << text;
    size_t at = 0;
    const std::string s = "a\xC5\x82\xD0\xAF";
    std::vector<uint32_t> codes;
    // The call moves the position on by the bytes it used, here 1, 2 and 2, which ends the loop at
    // 5. For C5 82 the low bits give 5 × 64 + 2 = 0x142.
    while (at < s.size())
        codes.push_back(kit::next_code_point(s, at));
    EXPECT_EQ(codes, (std::vector<uint32_t>{'a', 0x142, 0x42F}));
}

namespace {

// A run directory with the folders of three languages, fr's with a catalog and a clip of its
// own, as the current directory; the language variables cleared and put back afterwards.
class Language : public ::testing::Test {
  protected:
    static constexpr const char* variables[] = {"TOT1_LANGUAGE", "LANGUAGE", "LC_ALL",
                                                "LC_MESSAGES", "LANG"};

    void SetUp() override {
        headless::start();
        // A variable that was unset gets no entry in the map, so TearDown can tell it from one
        // that was set but empty. Clearing them keeps the locale of whoever runs the tests from
        // choosing the language.
        for (const char* v : variables) {
            if (const char* value = std::getenv(v)) saved[v] = value;
            unsetenv(v);
        }
        old = fs::current_path();
        // The process id and test name keep tests run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("tot1-lang-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        for (const char* lang : {"fr", "de", "pt_BR"})
            fs::create_directories(dir / lang);
        fs::copy_file(little, dir / "fr" / "tot1.mo");
        write_text(dir / "one.voc", "english one");
        write_text(dir / "two.voc", "english two");
        // The name is in capitals while the tests ask for "one.voc", so finding it also needs a
        // match that ignores case.
        write_text(dir / "fr" / "ONE.VOC", "french one");
        fs::current_path(dir);
    }
    // The old directory is restored first, so the scratch folder is no longer the current one when
    // it is removed.
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
        for (const char* v : variables) {
            unsetenv(v);
            if (saved.count(v)) setenv(v, saved[v].c_str(), 1);
        }
    }

    // Opens by way of the kit, so the text read tells which folder's file was chosen. At most 63
    // bytes are read, more than the clips written here hold.
    static std::string contents(const char* name) {
        FILE* f = kit::dos_fopen(name, "rb");
        if (!f) return "(none)";
        char text[64] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        return std::string(text, n);
    }

    fs::path dir, old;
    std::map<std::string, std::string> saved;
};

} // namespace

TEST_F(Language, ChosenFromTheEnvironmentInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    // An empty result means English. LC_ALL goes before LC_MESSAGES and LANG, and an empty value
    // counts as unset. LANGUAGE is a list tried in order, but is ignored when the locale is C,
    // POSIX or not set at all: "sv:de:fr" gives "de" because there is no sv folder, while
    // "en_GB:fr" stops at English. C.UTF-8 does not count as plain C. Names with path parts choose
    // nothing, and TOT1_LANGUAGE overrides even LC_ALL=C.
    const std::vector<std::pair<Env, std::string>> cases = {
        {{}, ""},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "de_AT.UTF-8@euro"}}, "de"},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {{{"LANG", "pt_BR"}}, "pt_BR"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "fr_FR"}}, "de"},
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, "de"},
        {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, "de"},
        {{{"LANGUAGE", "sv:de:fr"}, {"LANG", "fr_FR.UTF-8"}}, "de"},
        {{{"LANGUAGE", "en_GB:fr"}, {"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANGUAGE", "fr"}, {"LANG", "C"}}, ""},
        {{{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, ""},
        {{{"LANGUAGE", "fr"}, {"LANG", "C.UTF-8"}}, "fr"},
        {{{"LANGUAGE", "fr"}}, ""},
        {{{"LANG", "xx_YY.UTF-8"}}, ""},
        {{{"LANG", "../fr"}}, ""},
        {{{"LANG", "fr/.."}}, ""},
        {{{"TOT1_LANGUAGE", "fr"}, {"LC_ALL", "C"}}, "fr"},
        {{{"TOT1_LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, ""},
        {{{"TOT1_LANGUAGE", "pt-BR"}}, "pt_BR"},
        {{{"TOT1_LANGUAGE", "en-US:fr"}}, ""},
    };
    for (const auto& [env, expected] : cases) {
        std::string shown;
        // All five are cleared for each case, or a value from the case before would still take
        // part.
        for (const char* v : variables)
            unsetenv(v);
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
            shown += name + "=" + value + " ";
        }
        kit::set_language(kit::language_from_environment());
        EXPECT_EQ(kit::language(), expected) << shown;
    }
}

TEST_F(Language, FindsTheLanguagesOwnFilesBeforeEnglishs) {
    kit::set_language("fr");
    // The path carries the name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(kit::dos_resolve("one.voc"), "fr/ONE.VOC");
    EXPECT_EQ(contents("One.Voc"), "french one");
    EXPECT_EQ(contents("two.voc"), "english two"); // the language lacks it: English's
    EXPECT_EQ(contents("three.voc"), "(none)");
    ffblk found;
    EXPECT_EQ(findfirst("ONE.VOC", &found, 0), 0);
    // The search gives the bare name, without the language's folder.
    EXPECT_STREQ(found.ff_name, "ONE.VOC");
    EXPECT_EQ(kit::translate("Number"), "Número");

    kit::set_language("de"); // a folder with no files: all English
    EXPECT_EQ(contents("one.voc"), "english one");
    // An empty string means no translation. It also shows that the French catalog was dropped on
    // the change of language.
    EXPECT_EQ(kit::translate("Number"), "");

    kit::set_language("en");
    EXPECT_EQ(contents("one.voc"), "english one");
    EXPECT_EQ(kit::translate("Number"), "");
}

TEST_F(Language, ADamagedCatalogPlaysOnInEnglish) {
    std::vector<uint8_t> bytes = read_bytes(little);
    // Half a catalog is refused whole, but the language stays chosen: messages fall back to
    // English while the folder's clips are still used.
    bytes.resize(bytes.size() / 2);
    write_bytes(dir / "fr" / "tot1.mo", bytes);
    kit::set_language("fr");
    EXPECT_EQ(kit::language(), "fr");
    EXPECT_EQ(kit::translate("Number"), "");
    EXPECT_EQ(contents("one.voc"), "french one");
}
