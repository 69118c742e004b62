// The chosen language and its catalog. The environment is read here, not through the C
// library's locale, so a language plays where its locale is not generated, and in the browser.
#include "kit/lang/language.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kit/dos/dos.h"
#include "kit/lang/catalog.h"
#include "kit/reset.h"

namespace kit {

namespace {

constexpr size_t max_catalog = 1u << 20;

bool chosen = false;    // the code below is resolved
bool requested = false; // set_language named the code wanted
std::string wanted_code;
std::string code;
Catalog catalog;

// A folder name a code may give: letters, digits and underscores only.
bool plain_code(std::string_view c) {
    if (c.empty() || c.size() > 16) return false;
    for (char ch : c)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
    return true;
}

bool is_folder(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of the run directory for the same language as `lang` in another country.
std::string folder_of_language(std::string_view lang) {
    std::string found;
    if (DIR* dir = opendir(".")) {
        while (dirent* entry = readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name.size() > lang.size() && name.substr(0, lang.size()) == lang &&
                name[lang.size()] == '_' && plain_code(name) && is_folder(entry->d_name) &&
                (found.empty() || name < found))
                found = name;
        }
        closedir(dir);
    }
    return found;
}

// The folder for a gettext code, empty for English or for none.
std::string folder_for(std::string_view code) {
    // A browser's tag ("pt-BR") names the country as gettext does after an underscore.
    std::string tag(code.substr(0, code.find_first_of(".@")));
    std::replace(tag.begin(), tag.end(), '-', '_');
    const std::string_view wanted(tag);
    const std::string_view lang = wanted.substr(0, wanted.find('_'));
    if (lang == "en" || lang == "C" || lang == "POSIX") return {};
    for (std::string_view c : {wanted, lang})
        if (plain_code(c) && is_folder(std::string(c))) return std::string(c);
    return plain_code(lang) ? folder_of_language(lang) : std::string();
}

void load_catalog() {
    catalog.clear();
    FILE* f = dos_fopen("tot1.mo", "rb");
    if (!f) return;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() <= max_catalog)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() <= max_catalog) catalog.parse(bytes.data(), bytes.size());
}

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void language_reset() {
    chosen = false;
    requested = false;
    wanted_code.clear();
    code.clear();
    catalog.clear();
}
const OnReset language_reset_hook(language_reset);

// Resolves a code or a list of codes to a folder and loads its catalog.
void choose(std::string_view wanted) {
    chosen = true;
    code.clear();
    catalog.clear();
    // A list, as LANGUAGE gives: the first code that names English or a language here.
    while (!wanted.empty()) {
        const size_t colon = wanted.find(':');
        const std::string_view one = wanted.substr(0, colon);
        code = folder_for(one);
        const std::string_view lang = one.substr(0, one.find_first_of("_-.@"));
        if (!code.empty() || lang == "en" || lang == "C" || lang == "POSIX") break;
        wanted = colon == wanted.npos ? std::string_view() : wanted.substr(colon + 1);
    }
    if (!code.empty()) load_catalog();
}

} // namespace

void set_language(std::string_view wanted) {
    requested = true;
    wanted_code = wanted;
    chosen = false;
    code.clear();
    catalog.clear();
}

std::string language_from_environment() {
    if (const char* own = variable("TOT1_LANGUAGE")) return own;
    const char* locale = variable("LC_ALL");
    if (!locale) locale = variable("LC_MESSAGES");
    if (!locale) locale = variable("LANG");
    if (!locale) return "C";
    const std::string_view l(locale);
    if (l == "C" || l == "POSIX") return locale;
    if (const char* list = variable("LANGUAGE")) return list;
    return locale;
}

const std::string& language() {
    if (!chosen) choose(requested ? wanted_code : language_from_environment());
    return code;
}

std::string_view translate(std::string_view english) {
    if (language().empty()) return {};
    return catalog.find(english);
}

std::string_view translate(std::string_view context, std::string_view english) {
    if (language().empty()) return {};
    return catalog.find(context, english);
}

} // namespace kit
