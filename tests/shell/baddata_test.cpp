// Missing or damaged data files never stop the program: it draws and plays on with what it has.
#include "fixture.h"

#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Damages one data file at a time in the test's folder, runs the whole program on it with a few
// keys, and expects a normal return with the full exit notice. The intact file is put back before
// the next round, so failures never add up.
class BadData : public ProgramTest {};

TEST_F(BadData, ProgramRunsToItsNoticeWithMissingOrDamagedFiles) {
    const char* files[] = {"playtote.gxx", "hed44.gft", "pt.voc", "b.voc", "123.CMF"};
    enum class Damage { missing, truncated, garbage };
    for (const char* file : files) {
        for (Damage damage : {Damage::missing, Damage::truncated, Damage::garbage}) {
            SCOPED_TRACE(std::string(file) + " damage " + std::to_string(int(damage)));
            fs::path dst = dir / file;
            fs::path src = fs::path(TOT1_RUN_DIR) / file;
            // For the missing case this is all the damage; for truncation it also clears the way,
            // since copy_file fails on an existing target.
            fs::remove(dst);
            if (damage == Damage::truncated) {
                fs::copy_file(src, dst);
                fs::resize_file(dst, fs::file_size(src) / 3);
            } else if (damage == Damage::garbage) {
                std::ofstream out(dst, std::ios::binary);
                // A fixed pattern keeps failures repeatable: k = 1 gives 7919 >> 3 = 989, stored
                // as its low byte 0xDD.
                for (int k = 0; k < 5000; ++k)
                    out.put(char(k * 7919 >> 3));
            }
            start();
            // The counter lives in the closure, so each empty poll sends one further key and polls
            // after the fourth send none.
            headless::on_empty_poll([n = 0]() mutable {
                const uint16_t keys[] = {kit::bios_key_for_char('b'), kit::key_escape,
                                         kit::key_escape, kit::key_space};
                if (n < 4) headless::press(keys[n++]);
            });
            EXPECT_EQ(run_program(), headless::returned);
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 18);
            fs::remove(dst);
            fs::copy_file(src, dst);
        }
    }
}

} // namespace
