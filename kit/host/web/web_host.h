// The browser host: the screen on the page's canvas, keys and taps from the page, the page's
// clock (stopped while the page is hidden), the date, and the page's audio output pulling the
// mix. The program's one wait yields to the browser until its time or the next event.
#pragma once
#include "kit/host/host.h"

namespace kit {

const Host* web_host();

// Ends the program that has run on this host with `status`, and tells the page.
void web_exit(int status);

} // namespace kit
