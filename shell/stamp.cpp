// The install date, stamped into the program's own file at its first normal end.
#include "shell/shell.h"

#include "kit/dos/dos.h"
#include "kit/reset.h"

#include <cstdlib>
#include <cstring>

// Initialised data, so the file holds it: "123456", a zero byte, then year, day and month. The
// values 1, 2, 3 mean the file has not been stamped yet.
__attribute__((used, aligned(16))) installstamp stamp = {"123456", {1, 2, 3}};

static char exename[] = "TOT1.EXE";
static const kit::ResetToInitial stamp_state(stamp);

static bool unstamped(const int16_t* date) {
    return date[0] == 1 && date[1] == 2 && date[2] == 3;
}

// Day number of a date: every month 30 days, every year 365.
static int32_t daynumber(const int16_t* date) {
    return int32_t(date[0]) * 365 + int32_t(date[2]) * 30 + int32_t(date[1]);
}

// Finds the marker; returns the file position of the stored date, or -1.
static long findmarker(FILE* exe_file) {
    char hold[10];
    int16_t j = 0;
    int16_t siglen = int16_t(std::strlen(stamp.sig));
    while (!feof(exe_file)) {
        int c = fgetc(exe_file);
        if (c != static_cast<unsigned char>(stamp.sig[j])) {
            j = 0;
            continue;
        }
        hold[j] = char(c);
        ++j;
        if (j == siglen && std::strncmp(hold, stamp.sig, size_t(siglen)) == 0)
            return ftell(exe_file) + 1;
    }
    return -1;
}

int16_t checkdate() {
    date today;
    int16_t oldnum[3];
    int16_t numbers[3];
    std::memcpy(numbers, stamp.numbers, sizeof numbers);
    getdate(&today);
    oldnum[0] = today.da_year;
    oldnum[1] = today.da_day;
    oldnum[2] = today.da_mon;
    if (unstamped(numbers)) {
        FILE* exe_file = kit::dos_fopen(exename, "rb+");
        if (!exe_file) return 0;
        long data_pos = findmarker(exe_file);
        if (data_pos == -1) {
            fclose(exe_file);
            return 0;
        }
        fseek(exe_file, data_pos, SEEK_SET);
        if (fread(numbers, 2, 3, exe_file) != 3) { // the file ends before a whole date: no marker
            fclose(exe_file);
            return 0;
        }
        if (unstamped(numbers)) {
            std::memcpy(numbers, oldnum, sizeof numbers);
            fseek(exe_file, data_pos, SEEK_SET);
            fwrite(oldnum, 2, 3, exe_file);
        }
        fclose(exe_file);
        std::memcpy(stamp.numbers, numbers, sizeof numbers);
    }
    int32_t stored = daynumber(numbers);
    int32_t now = daynumber(oldnum);
    return std::labs(long(now) - long(stored)) > 360 ? 1 : 0;
}
