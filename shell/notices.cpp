// The framed exit notices, code page 437 text of 76 characters a line.
#include "shell/shell.h"

#include "kit/dos/dos.h"

// Prints one of two framed text notices as the program ends: an order form, or a reminder once
// checkdate reports that the install date is long past. Each notice is an array of rows that
// already hold their frame and line break, and printnotice sends the chosen array to dos_printf
// row by row. tot1_main returns to text mode before it calls printnotice, so the rows land on a
// text screen. The rows are passed as the format string itself, so a percent sign added to the
// text must be written twice.
static const char* const normalnotice[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xBF\n",
    "\xB3 TOT1  -  Preschool Learning Activities  -  Version 1.0  -  2026          \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   To order more copies of TOT1 for your family, your friends or your     \xB3\n",
    "\xB3   child's playgroup, send us a note with your name and your address,     \xB3\n",
    "\xB3   and tell us how many copies you would like.                            \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   We also make other learning games for young children: letters,         \xB3\n",
    "\xB3   colours, shapes, music and more counting. Write to us for information  \xB3\n",
    "\xB3   about them, and tell us what your child liked best about TOT1 and      \xB3\n",
    "\xB3   what you would like to see next. We read every letter and we answer    \xB3\n",
    "\xB3   every one.                                                             \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   The TOT1 Team                                                          \xB3\n",
    "\xB3   Little Learners Lane 7                                                 \xB3\n",
    "\xB3   Playtown                                                               \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xD9\n",
};

// Shown in place of the order notice, never together with it. It has 19 rows, which with the one
// empty line before and two after make 22 lines, so the whole notice fits a 25-line text screen;
// adding more than a few rows would scroll its top away. In both arrays a row is a frame byte, 74
// characters and a frame byte, so changed wording must be padded again to keep the right edge
// straight. The space after each left frame byte also ends its hex escape: a digit or a letter
// from A to F there would be read as part of it.
static const char* const remindernotice[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xBF\n",
    "\xB3 TOT1  -  Preschool Learning Activities  -  Version 1.0  -  2026          \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   A long time has passed since TOT1 was first used on this computer.     \xB3\n",
    "\xB3   Your child has grown since then and may be ready for new exercises     \xB3\n",
    "\xB3   that go a step further than counting apples and matching doors.        \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   Write to us for a list of our latest learning games: reading, early    \xB3\n",
    "\xB3   sums, telling the time, shapes and music. We send the list free of     \xB3\n",
    "\xB3   charge, with a short description of each game and the age it suits     \xB3\n",
    "\xB3   best.                                                                  \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   We would love to hear from you and your child - write to us soon!      \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xB3   The TOT1 Team                                                          \xB3\n",
    "\xB3   Little Learners Lane 7                                                 \xB3\n",
    "\xB3   Playtown                                                               \xB3\n",
    "\xB3                                                                          \xB3\n",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xD9\n",
};

// Takes checkdate's result. That is 0 within 360 day numbers of the stamp, but also when the
// program's file can't be opened or holds no marker, so a failed date check leads to the normal
// notice.
void printnotice(int16_t reminder) {
    if (reminder == 0) {
        // The loop takes its length from the array, so rows can be added or removed without
        // changing a count.
        for (const char* line : normalnotice)
            dos_printf(line);
        // Leaving here keeps the order notice free of the empty lines that surround the reminder.
        return;
    }
    dos_printf("\n");
    for (const char* line : remindernotice)
        dos_printf(line);
    dos_printf("\n");
    dos_printf("\n");
}
