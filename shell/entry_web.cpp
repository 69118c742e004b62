// TOT1 in the browser: the program on the web host, started by the page, which gives it an
// argument for the speaker route; the clip programs run inside it from their program images.
#include "kit/dos/program_image.h"
#include "kit/host/host.h"
#include "kit/host/web/web_host.h"
#include "shell/shell.h"
#include "speaker/speaker.h"

int main(int argc, char** argv) {
    kit::set_host(kit::web_host());
    kit::set_image_main(clipimage);
    kit::host().open_display();
    tot1_main(argc, argv);
    kit::web_exit(0);
}
