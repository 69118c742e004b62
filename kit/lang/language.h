// The language the program speaks and writes: English, or a language whose folder in the run
// directory holds its files (`<code>/tot1.mo`, its fonts, clips, clip programs, pictures). The
// program's texts are English; the kit gives them in the chosen language where its catalog has
// them, and finds a language's own file before the English one.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The chosen language's code, the name of its folder ("fr", "pt_BR"); empty for English. Chosen
// from the environment when first asked for, unless set_language chose one before.
const std::string& language();

// Chooses a language by a code as gettext writes it ("fr", "pt_BR.UTF-8", "de_AT@euro"), or as
// a browser tags it ("pt-BR"), or by a list of them separated by colons (the first that names
// English or a language here): the folder of that code, else of its language part ("de" for
// "de_AT"), else one of another country of the same language ("pt_BR" for "pt_PT"); English for
// "en", for "C" or "POSIX", and for a code no folder holds. The folder is looked for, and the
// catalog loaded, in the current directory when the language is first asked for.
void set_language(std::string_view code);

// The code the environment asks for: TOT1_LANGUAGE if set, else what gettext would use:
// LANGUAGE (a list separated by colons, the first that names a language here) unless the locale
// is "C" or "POSIX", else the first set of LC_ALL, LC_MESSAGES and LANG.
std::string language_from_environment();

// The chosen language's translation of an English text, in UTF-8; empty when it has none.
std::string_view translate(std::string_view english);
// The same for a text of a context (msgctxt), as in "recorder".
std::string_view translate(std::string_view context, std::string_view english);

} // namespace kit
