// TOT1 in the browser: the program on the web host, started by the page, which gives it an
// argument for the speaker route.
#include "kit/host/host.h"
#include "kit/host/web/web_host.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    kit::set_host(kit::web_host());
    kit::host().open_display();
    tot1_main(argc, argv);
    return 0;
}
