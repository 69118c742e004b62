// The recorder on the SDL host, in a window of its own.
#include "kit/host/sdl/sdl_host.h"
#include "recorder/recorder.h"

int main(int argc, char** argv) {
    kit::set_host(kit::sdl_host());
    return recorder::recorder_main(argc, argv);
}
