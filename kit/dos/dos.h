// The DOS run-time pieces the program uses: files by case-insensitive name in the current
// directory, find-first, spawning a program, the date, the keyboard flush, ending the program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A find-first record; the program only learns whether a file was found.
struct ffblk {
    char ff_name[13] = {};
    int32_t ff_fsize = 0;
};

// 0 when an ordinary file of that name exists in the current directory.
int findfirst(const char* name, ffblk* block, int attrib);

// Mode 0: runs the named program of the current directory with the arguments given, waits for
// it, and returns its exit status (-1 when it cannot be run).
int spawnl(int mode, const char* path, const char* arg0, ...);

// The DOS date record.
struct date {
    int16_t da_year;
    char da_day;
    char da_mon;
};
void getdate(date* d);

// Registers of a DOS call; only what the program uses.
union REGS {
    struct {
        uint16_t ax, bx, cx, dx;
    } x;
    struct {
        uint8_t al, ah, bl, bh, cl, ch, dl, dh;
    } h;
};
// Function 0Ch (flush the keyboard buffer, then run input function AL) is the one served.
int intdos(REGS* in, REGS* out);

// Formatted print to standard output of code page 437 text, shown in the terminal's encoding.
int dos_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kit {

// The path of the file that matches `name` without regard to case (an exact match first): a
// clip the family recorded for the chosen language ("voice/fr/one.voc"), else in the language's
// folder ("fr/one.voc") if it has one, else in the current directory; empty when there is none.
std::string dos_resolve(const char* name);
// The same without the recorded clips: the file that comes with TOT1.
std::string dos_resolve_built_in(const char* name);

// fopen of a DOS name in the current directory; "rb+" works on the file in memory and
// replaces it whole when closed after a change.
FILE* dos_fopen(const char* name, const char* mode);

// Ends the program with the given status, closing the display and the sound output.
[[noreturn]] void exit_program(int status);

} // namespace kit

namespace kit {

// Called by exit_program once the child, the sound output and the display are closed, before the
// process ends; a test harness installs one that throws, so that a test sees the program end and
// its status. A hook that returns lets the process end.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

} // namespace kit
