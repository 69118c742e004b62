// The program in each language: the exit notices and the fatal messages printed translated in
// the terminal's character set, still framed in 76 columns; a terminal that cannot show a
// translation gets the English line; a language lacking a clip plays English's.
#include "fixture.h"

#include "kit/keyboard/keys.h"
#include "kit/lang/catalog.h"
#include "kit/lang/language.h"
#include "shell/shell.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> languages() {
    std::vector<std::string> codes;
    std::istringstream list(TOT1_LANGUAGE_LIST);
    for (std::string code; std::getline(list, code, ',');)
        codes.push_back(code);
    return codes;
}

std::u32string decoded(const std::string& s) {
    std::u32string out;
    for (size_t at = 0; at < s.size();)
        out += char32_t(kit::next_code_point(s, at));
    return out;
}

std::vector<std::u32string> lines_of(const std::string& text) {
    std::vector<std::u32string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(decoded(line));
    return lines;
}

std::u32string trimmed(const std::u32string& s) {
    const size_t from = s.find_first_not_of(U' ');
    return from == s.npos ? U"" : s.substr(from, s.find_last_not_of(U' ') + 1 - from);
}

bool ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

class Language : public ProgramTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void TearDown() override {
        setenv("LC_ALL", "C", 1);
        ProgramTest::TearDown();
    }

    // Both notices, one after the other, as the language prints them in the locale's terminal.
    std::vector<std::u32string> notices(const char* language, const char* locale) {
        setenv("LC_ALL", locale, 1);
        kit::set_language(language);
        testing::internal::CaptureStdout();
        printnotice(0);
        printnotice(1);
        return lines_of(testing::internal::GetCapturedStdout());
    }
};

// Each line of the language's notices is the English line's text translated, with its indent,
// framed in 76 columns; on a plain ASCII terminal a line whose translation is not ASCII stays
// English.
TEST_P(Language, NoticesAreTranslatedAndFramed) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const bool utf8 = std::string(locale) == "C.UTF-8";
        const std::vector<std::u32string> english = notices("en", locale);
        const std::vector<std::u32string> shown = notices(GetParam().c_str(), locale);
        ASSERT_EQ(shown.size(), english.size());
        const char32_t bar = utf8 ? U'│' : U'|';
        int texts = 0, translated = 0;
        for (size_t k = 0; k < shown.size(); ++k) {
            const std::u32string& line = shown[k];
            if (english[k].empty() || english[k][0] != bar) {
                EXPECT_EQ(line, english[k]) << "line " << k; // borders and blank lines
                continue;
            }
            ASSERT_EQ(line.size(), 76u) << "line " << k;
            EXPECT_EQ(line.front(), bar);
            EXPECT_EQ(line.back(), bar);
            const std::u32string text = trimmed(english[k].substr(1, 74));
            if (text.empty()) {
                EXPECT_EQ(line, english[k]);
                continue;
            }
            std::string text8;
            for (char32_t c : text)
                text8 += char(c); // the English notice is ASCII
            const std::string_view translation = kit::translate(text8);
            ASSERT_FALSE(translation.empty()) << "line " << k;
            const bool shows = utf8 || ascii(translation);
            const std::u32string expected = shows ? decoded(std::string(translation)) : text;
            EXPECT_EQ(trimmed(line.substr(1, 74)), expected) << "line " << k;
            EXPECT_EQ(line.find_first_not_of(U' ', 1), english[k].find_first_not_of(U' ', 1))
                << "line " << k << ": the indent";
            EXPECT_EQ(line[74], U' ') << "line " << k << ": a blank before the frame";
            ++texts;
            translated += shows;
        }
        EXPECT_EQ(texts, 24); // both notices' lines of text
        EXPECT_TRUE(!utf8 || translated == texts) << translated << " lines translated";
    }
}

TEST_P(Language, FatalMessagesAreTranslated) {
    setenv("LC_ALL", "C.UTF-8", 1);
    start({.display = false, .language = GetParam().c_str()});
    EXPECT_EQ(run_program({"x"}), 1);
    const std::string_view vga = kit::translate("Sorry, you must have at least a VGA display\n\n");
    ASSERT_FALSE(vga.empty());
    EXPECT_EQ(output, vga);

    start({.budget = 30'000, .language = GetParam().c_str()});
    headless::on_empty_poll([] { headless::press(kit::key_escape); });
    EXPECT_EQ(run_program({"x"}), 1);
    std::string ram(kit::translate("Error - not enough conventional RAM.  Error code %d\n\n"));
    ASSERT_NE(ram.find("%d"), ram.npos);
    ram.replace(ram.find("%d"), 2, "-2");
    EXPECT_EQ(output, ram);
}

INSTANTIATE_TEST_SUITE_P(Languages, Language, ::testing::ValuesIn(languages()),
                         [](const auto& info) { return info.param; });

// A language with a clip program of its own for the jingle only: the jingle is its own, every
// other clip English's. A language whose folder is gone, or a code of none, is English.
TEST_F(ProgramTest, ALanguageLackingAClipPlaysEnglishs) {
    for (const char* name : {"pt.exe", "a.exe"})
        make_clip_program(name);
    make_clip_program("fr/pt.exe");
    const std::vector<uint16_t> keys = {kit::bios_key_for_char('a'), kit::key_escape,
                                        kit::key_escape, kit::key_space};
    struct Case {
        const char* language;
        const char* jingle;
    };
    for (const Case& c : {Case{"fr", "fr/pt.exe"}, Case{"xx", "pt.exe"}, Case{"de", "pt.exe"}}) {
        start({.language = c.language});
        headless::on_empty_poll([&keys, next = size_t(0)]() mutable {
            if (next < keys.size()) headless::press(keys[next++]);
        });
        run_program({"x"});
        const std::string jingle = (dir / c.jingle).string(), a = (dir / "a.exe").string();
        EXPECT_EQ(headless::spawned(), (std::vector<std::string>{jingle, a, jingle})) << c.language;
    }
}

} // namespace
