// The picture library: a file of named PCX pictures ("GXLIB1" container, little-endian), its
// directory read and checked when it is opened, pictures decoded on demand into work buffers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/dos/dos.h"
#include "kit/gx/gx_internal.h"
#include "kit/gx/pcx.h"
#include "kit/reset.h"

namespace kit::gx {

namespace {

constexpr char lib_magic[8] = {'G', 'X', 'L', 'I', 'B', '1', 0, 0};
constexpr size_t name_field = 13;                 // DOS 8.3 name and its terminating zero
constexpr size_t entry_size = name_field + 4 + 4; // name, offset, size

struct Entry {
    std::string name;
    uint32_t offset, size;
};

struct Library {
    FILE* file = nullptr;
    uint64_t file_size = 0;
    std::vector<Entry> entries;
    ~Library() {
        if (file) std::fclose(file);
    }
};

// Every open library, so a stale or forged handle is refused.
std::map<const Library*, std::unique_ptr<Library>> libraries;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads exactly `n` bytes at `offset`; false when the file has fewer.
bool read_at(FILE* f, uint64_t offset, void* out, size_t n) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, f) == n;
}

// Reads the magic, the count and the directory; false when any of it is missing or wrong.
bool read_directory(Library& lib) {
    if (std::fseek(lib.file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(lib.file);
    if (end < 0) return false;
    lib.file_size = static_cast<uint64_t>(end);
    uint8_t head[10];
    if (!read_at(lib.file, 0, head, sizeof head) || std::memcmp(head, lib_magic, 8) != 0)
        return false;
    const size_t count = head[8] | head[9] << 8;
    if (sizeof head + count * entry_size > lib.file_size) return false;
    std::vector<uint8_t> dir(count * entry_size);
    if (!read_at(lib.file, sizeof head, dir.data(), dir.size())) return false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = dir.data() + i * entry_size;
        const char* name = reinterpret_cast<const char*>(e);
        lib.entries.push_back({std::string(name, strnlen(name, name_field)), le32(e + name_field),
                               le32(e + name_field + 4)});
    }
    return true;
}

void close_library(Library* lib) {
    libraries.erase(lib);
}

Library* open_library(const GXLIB* lib) {
    if (!lib || !lib->file) return nullptr;
    auto* l = static_cast<Library*>(lib->file);
    return libraries.count(l) ? l : nullptr;
}

} // namespace

static void lib_reset() {
    libraries.clear();
}
static const OnReset lib_reset_hook(lib_reset);

} // namespace kit::gx

using namespace kit::gx;

// Opens a library file (kind 1). The directory is kept by the kit; the cache is not needed.
int16_t GXOPENLIB(int16_t kind, const char* name, GXLIB* lib, uint8_t* cache, int16_t cache_size) {
    (void)cache, (void)cache_size;
    if (!lib || !name || kind != 1) return gxERR_BADARG;
    if (Library* old = open_library(lib)) close_library(old);
    lib->file = nullptr;
    FILE* f = kit::dos_fopen(name, "rb");
    if (!f) return gxERR_NOFILE;
    auto owned = std::make_unique<Library>();
    owned->file = f;
    Library* l = owned.get();
    libraries[l] = std::move(owned);
    if (!read_directory(*l)) {
        close_library(l);
        return gxERR_BADFILE;
    }
    lib->file = l;
    return gxSUCCESS;
}

// Closes an open library; an unopened one gives gxERR_NOTOPEN.
int16_t GXCLOSELIB(GXLIB* lib) {
    Library* l = open_library(lib);
    if (!l) return gxERR_NOTOPEN;
    close_library(l);
    lib->file = nullptr;
    return gxSUCCESS;
}

// Decodes the named picture (any case) into the buffer with its top-left corner at (x, y).
int16_t PCXLIBVIRTUAL(GXLIB* lib, const char* name, GXHEADER* vh, int16_t x, int16_t y) {
    Library* l = open_library(lib);
    if (!l) return gxERR_NOTOPEN;
    const Surface dst = buffer_surface(vh);
    if (!dst.valid()) return gxERR_NOTOPEN;
    if (!name) return gxERR_BADARG;
    auto it = std::find_if(l->entries.begin(), l->entries.end(),
                           [&](const Entry& e) { return same_name(e.name, name); });
    if (it == l->entries.end()) return gxERR_NOTINLIB;
    if (uint64_t{it->offset} + it->size > l->file_size) return gxERR_BADFILE;
    std::vector<uint8_t> data(it->size);
    if (!read_at(l->file, it->offset, data.data(), data.size())) return gxERR_BADFILE;
    return pcx_decode(data.data(), data.size(), dst, x, y);
}
