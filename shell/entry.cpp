// TOT1.EXE: the program on the SDL host.
#include "kit/host/sdl/sdl_host.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    kit::set_host(kit::sdl_host());
    tot1_main(argc, argv);
    return 0;
}
