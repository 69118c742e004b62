// Build tool: packs files into the picture library (GXLIB1): a directory of 8.3 names, offsets
// and sizes, followed by the files themselves.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Main reads the inputs into memory, refusing bad or repeated names, then builds the whole library
// in one buffer and writes it at the end. An input error therefore ends the run before the output
// file is opened. Names and bodies sit in two lists with the same index, and their order fixes
// both the directory and the data.
constexpr size_t header_size = 10; // magic[8] + uint16 count
constexpr size_t entry_size = 21;  // name[13] + uint32 offset + uint32 size
constexpr size_t name_size = 13;

void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The library name of a file: its base name in lower case; empty if it is no 8.3 name.
std::string library_name(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t dot = name.find('.');
    // The longest name accepted has 8 + 1 + 3 = 12 characters, which leaves at least one zero in
    // the 13-byte field. The dot is required, but the extension may be empty.
    const bool ok = dot != std::string::npos && dot >= 1 && dot <= 8 &&
                    name.size() - dot - 1 <= 3 && name.find('.', dot + 1) == std::string::npos;
    return ok ? name : std::string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_gxlib OUT.gxx FILE...\n");
        return 2;
    }
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> bodies;
    for (int i = 2; i < argc; ++i) {
        const std::string name = library_name(argv[i]);
        std::ifstream in(argv[i], std::ios::binary);
        if (name.empty() || !in) {
            std::fprintf(stderr, "make_gxlib: cannot take %s\n", argv[i]);
            return 1;
        }
        // Names are compared in lower case and without their directories, so a/Cat.pcx and
        // b/cat.pcx clash.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            std::fprintf(stderr, "make_gxlib: %s given twice\n", name.c_str());
            return 1;
        }
        names.push_back(name);
        bodies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<uint8_t> out = {'G', 'X', 'L', 'I', 'B', '1', 0, 0};
    put_le(out, static_cast<uint32_t>(names.size()), 2);
    // Offsets count from the start of the library: with two files the first body lies at 10 + 2 *
    // 21 = 52, and if it has 100 bytes the second lies at 152.
    size_t offset = header_size + entry_size * names.size();
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t k = 0; k < name_size; ++k)
            out.push_back(k < names[i].size() ? static_cast<uint8_t>(names[i][k]) : 0);
        put_le(out, static_cast<uint32_t>(offset), 4);
        put_le(out, static_cast<uint32_t>(bodies[i].size()), 4);
        offset += bodies[i].size();
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "make_gxlib: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
