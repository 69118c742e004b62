// Modules beside the running program: shared objects the program loads when it first needs
// them, by their exact path in the program's own folder (never a search path).
#pragma once

namespace kit {

// The address of `symbol` in the module `file` beside the running program's file, the module
// loaded now if it is not yet. When it cannot be had: nullptr, after one line on the standard
// error that says what the program goes without ("TOT1: `without`: cannot load PATH (why)").
void* module_symbol(const char* file, const char* symbol, const char* without);

} // namespace kit
