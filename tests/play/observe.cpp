// The wrappers of observe.h: each forwards to the real function (the linker's __real_ name)
// and tells the callbacks. The names are the linker's names of the C++ functions.
#include "observe.h"

#include "activities/activities.h"
#include "kit/dos/dos.h"
#include "kit/gx/gx.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"

#include <cstdarg>

namespace observe {

static Place where = Place::outside;
static std::function<void(Place, bool)> place_callback;
static std::function<void(const std::string&)> sound_callback;

const char* place_name(Place place) {
    switch (place) {
    case Place::outside:
        return "outside";
    case Place::menu:
        return "menu";
    case Place::match:
        return "match";
    case Place::vivor:
        return "vivor";
    case Place::apple:
        return "apple";
    case Place::farewell:
        return "farewell";
    }
    return "?";
}

Place place() {
    return where;
}

void on_place(std::function<void(Place, bool)> callback) {
    place_callback = std::move(callback);
}

void on_sound(std::function<void(const std::string&)> callback) {
    sound_callback = std::move(callback);
}

void reset() {
    where = Place::outside;
    place_callback = nullptr;
    sound_callback = nullptr;
}

static void sound(const std::string& what) {
    if (sound_callback) sound_callback(what);
}

static void enter(Place place) {
    where = place;
    if (place_callback) place_callback(place, true);
}

static void leave(Place place) {
    if (place_callback) place_callback(place, false);
    where = Place::outside;
}

// Runs a place's function between the enter and leave calls. A program that ends inside it
// leaves no leave call: the place stays until reset.
template <typename Real> static void visit(Place place, Real real) {
    enter(place);
    real();
    leave(place);
}

} // namespace observe

using observe::Place;

// The real functions, by their linker names.
void real_dotitle() __asm__("__real__Z7dotitlev");
int16_t real_menuget() __asm__("__real__Z7menugetv");
void real_playmatch_1() __asm__("__real__Z11playmatch_1v");
void real_playmatch_2() __asm__("__real__Z11playmatch_2v");
void real_game2() __asm__("__real__Z5game2v");
void real_game3() __asm__("__real__Z5game3v");
void real_byebye() __asm__("__real__Z6byebyev");
int16_t real_PlayVOCFile(const char*, int16_t) __asm__("__real__Z11PlayVOCFilePKcs");
int real_spawnl(int, const char*, const char*, ...) __asm__("__real__Z6spawnliPKcS0_z");
int16_t real_FXPLAYTONE(int16_t, int16_t) __asm__("__real__Z10FXPLAYTONEss");
int16_t real_PlayCMFBlock(void*) __asm__("__real__Z12PlayCMFBlockPv");
int16_t real_StopSequence() __asm__("__real__Z12StopSequencev");
int16_t real_ContinueSequence() __asm__("__real__Z16ContinueSequencev");

void wrap_dotitle() __asm__("__wrap__Z7dotitlev");
int16_t wrap_menuget() __asm__("__wrap__Z7menugetv");
void wrap_playmatch_1() __asm__("__wrap__Z11playmatch_1v");
void wrap_playmatch_2() __asm__("__wrap__Z11playmatch_2v");
void wrap_game2() __asm__("__wrap__Z5game2v");
void wrap_game3() __asm__("__wrap__Z5game3v");
void wrap_byebye() __asm__("__wrap__Z6byebyev");
int16_t wrap_PlayVOCFile(const char*, int16_t) __asm__("__wrap__Z11PlayVOCFilePKcs");
int wrap_spawnl(int, const char*, const char*, ...) __asm__("__wrap__Z6spawnliPKcS0_z");
int16_t wrap_FXPLAYTONE(int16_t, int16_t) __asm__("__wrap__Z10FXPLAYTONEss");
int16_t wrap_PlayCMFBlock(void*) __asm__("__wrap__Z12PlayCMFBlockPv");
int16_t wrap_StopSequence() __asm__("__wrap__Z12StopSequencev");
int16_t wrap_ContinueSequence() __asm__("__wrap__Z16ContinueSequencev");

// The title and the menu are one place, as are the board and the play of Matching Pictures: the
// first function of each pair enters it, the second leaves it.
void wrap_dotitle() {
    observe::enter(Place::menu);
    real_dotitle();
}

int16_t wrap_menuget() {
    const int16_t key = real_menuget();
    observe::leave(Place::menu);
    return key;
}

void wrap_playmatch_1() {
    observe::enter(Place::match);
    real_playmatch_1();
}

void wrap_playmatch_2() {
    real_playmatch_2();
    observe::leave(Place::match);
}

void wrap_game2() {
    observe::visit(Place::vivor, real_game2);
}
void wrap_game3() {
    observe::visit(Place::apple, real_game3);
}
void wrap_byebye() {
    observe::visit(Place::farewell, real_byebye);
}

int16_t wrap_PlayVOCFile(const char* name, int16_t volume) {
    observe::sound(std::string("clip ") + (name ? name : "(null)"));
    return real_PlayVOCFile(name, volume);
}

// The program runs its clip programs without arguments; up to three are passed on.
int wrap_spawnl(int mode, const char* path, const char* arg0, ...) {
    observe::sound(std::string("program ") + (path ? path : "(null)"));
    const char* more[3] = {};
    if (arg0) {
        va_list list;
        va_start(list, arg0);
        for (const char*& a : more)
            if (!(a = va_arg(list, const char*))) break;
        va_end(list);
    }
    return real_spawnl(mode, path, arg0, more[0], more[1], more[2], nullptr);
}

int16_t wrap_FXPLAYTONE(int16_t frequency, int16_t ms) {
    observe::sound("tone " + std::to_string(frequency) + " " + std::to_string(ms));
    return real_FXPLAYTONE(frequency, ms);
}

int16_t wrap_PlayCMFBlock(void* sequence) {
    observe::sound("tune start");
    return real_PlayCMFBlock(sequence);
}

int16_t wrap_StopSequence() {
    observe::sound("tune stop");
    return real_StopSequence();
}

int16_t wrap_ContinueSequence() {
    observe::sound("tune on");
    return real_ContinueSequence();
}
