// Shared by the X window tests: the program's window as another X client finds it.
#pragma once
#include <gtest/gtest.h> // before Xlib, whose None macro it would meet

#include <X11/Xlib.h>

#include <string>

// The top-level window named "TOT1" on the display, 0 when there is none.
inline Window tot1_window(Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
    for (unsigned k = 0; k < count; ++k) {
        char* name = nullptr;
        if (XFetchName(d, children[k], &name) && name) {
            if (std::string(name) == "TOT1") found = children[k];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}
