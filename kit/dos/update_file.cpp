// A file opened for reading and writing ("rb+") is worked on in memory and, when closed after a
// change, written to a new file that then replaces the old one. A running program's own file can
// be stamped that way, and a failed write never leaves a half-written file behind.
#include "kit/dos/update_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kit {

// Holds a file's whole content behind a stdio stream: open_for_update loads it and hands it to
// fopencookie, whose callbacks get it back as the cookie. Reads, writes and seeks share one
// position and touch only memory. The stream owns the object until close_file saves any change and
// deletes it, so a failed save shows only in the result of fclose.
struct UpdateFile {
    std::string name;
    mode_t mode;
    std::vector<char> bytes;
    off64_t pos = 0;
    bool changed = false;
};

static ssize_t read_bytes(void* cookie, char* buf, size_t size) {
    auto* f = static_cast<UpdateFile*>(cookie);
    // A seek may have gone past the end; this reports end of file and keeps the subtraction below
    // from wrapping.
    if (f->pos >= off64_t(f->bytes.size())) return 0;
    size_t n = std::min(size, f->bytes.size() - size_t(f->pos));
    std::memcpy(buf, f->bytes.data() + f->pos, n);
    f->pos += off64_t(n);
    return ssize_t(n);
}

static ssize_t write_bytes(void* cookie, const char* buf, size_t size) {
    auto* f = static_cast<UpdateFile*>(cookie);
    // Writing past the end fills the gap with zeros: 4 bytes at position 12 of a 10-byte file make
    // it 16 long, with bytes 10 and 11 zero.
    if (f->bytes.size() < size_t(f->pos) + size) f->bytes.resize(size_t(f->pos) + size);
    std::memcpy(f->bytes.data() + f->pos, buf, size);
    f->pos += off64_t(size);
    f->changed = true;
    return ssize_t(size);
}

static int seek_to(void* cookie, off64_t* offset, int whence) {
    auto* f = static_cast<UpdateFile*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : off64_t(f->bytes.size());
    off64_t target = base + *offset;
    if (target < 0) return -1;
    // stdio reads the new position back through offset.
    f->pos = *offset = target;
    return 0;
}

static bool write_back(const UpdateFile& f) {
    std::string fresh = f.name + ".new~";
    FILE* out = std::fopen(fresh.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
    // The data must reach the disk before the rename. With ok last, each step still runs after an
    // earlier failure, so the file is always closed.
    ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
    ok = fchmod(fileno(out), f.mode) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (ok && std::rename(fresh.c_str(), f.name.c_str()) == 0) return true;
    std::remove(fresh.c_str());
    return false;
}

static int close_file(void* cookie) {
    auto* f = static_cast<UpdateFile*>(cookie);
    bool ok = !f->changed || write_back(*f);
    delete f;
    return ok ? 0 : -1;
}

FILE* open_for_update(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // Replacing by rename needs no write permission on the old file, so it has to be checked here.
    if (!(st.st_mode & S_IWUSR) || access(name.c_str(), W_OK) != 0) return nullptr; // read-only
    FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return nullptr;
    auto* f = new UpdateFile{name, st.st_mode & 07777, std::vector<char>(size_t(st.st_size))};
    size_t got = std::fread(f->bytes.data(), 1, f->bytes.size(), in);
    std::fclose(in);
    f->bytes.resize(got);
    cookie_io_functions_t io{read_bytes, write_bytes, seek_to, close_file};
    FILE* stream = fopencookie(f, "r+", io);
    // Without a stream close_file never runs, so the object is freed here.
    if (!stream) delete f;
    return stream;
}

} // namespace kit
