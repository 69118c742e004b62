// Built into the programs that open SDL when they are built with the address sanitizer: the leaks
// its exit check must not report, and no list of them at the exit either. libdbus, which SDL opens
// as it starts a subsystem, keeps its connection tables until the process calls dbus_shutdown(),
// and SDL leaves that call to the program; nothing else uses libdbus here, so the tables live
// until the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
