// The recorded voice's files, each replaced by a rename after its bytes reached the disk.
#include "kit/voice/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/voice/clips.h"

namespace kit::voice {

// Makes each folder above the file, outermost first: "voice/fr/a.voc" makes "voice", then
// "voice/fr". The part after the last slash is left alone. On failure errno still holds mkdir's
// reason, which save_whole reads.
static bool make_folders(const std::string& path) {
    for (size_t at = path.find('/'); at != path.npos; at = path.find('/', at + 1)) {
        const std::string dir = path.substr(0, at);
        // An absolute path gives an empty first prefix, which is skipped; a folder that already
        // exists is the usual case.
        if (!dir.empty() && mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

static std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == path.npos ? "." : path.substr(0, slash);
}

static std::string failure(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return "The disk is full, so the take was not saved; the earlier clip is kept.";
    return std::string("The take could not be saved (") + std::strerror(error) +
           "); the earlier clip is kept.";
}

bool save_whole(const std::string& path, const std::vector<uint8_t>& bytes, bool executable,
                std::string& why) {
    if (!make_folders(path)) {
        why = failure(errno);
        return false;
    }
    // The temporary file sits beside its target, so the rename stays within one file system and
    // replaces the old file in one step.
    const std::string part = path + ".part";
    const int fd =
        open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0755 : 0644);
    if (fd < 0) {
        why = failure(errno);
        return false;
    }
    size_t done = 0;
    int error = 0;
    // write may take fewer bytes than asked, so `done` advances by what it took; an interrupted
    // call leaves it unchanged and is tried again.
    while (done < bytes.size() && error == 0) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += size_t(n);
    }
    // Flushed before the rename, or a power cut could leave the final name on incomplete data.
    if (error == 0 && fsync(fd) != 0) error = errno;
    // Closed even after an error, to release the descriptor; the first error is the one reported.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(part.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(part.c_str());
        why = failure(error);
        return false;
    }
    // The new file is already in place here, so a failure to flush the folder does not make the
    // save fail.
    const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) { // the rename itself on the disk
        fsync(dir);
        close(dir);
    }
    return true;
}

bool save_clip(const std::string& folder, const std::string& name, const std::vector<uint8_t>& voc,
               const std::vector<uint8_t>& program, std::string& why) {
    // the program first: until the clip is renamed in place, the old clip still plays on both
    // routes wherever a program is missing or older
    if (!program.empty() && !save_whole(folder + "/" + name + ".exe", program, true, why))
        return false;
    // A program left from an earlier take would not match the new clip.
    if (program.empty()) unlink((folder + "/" + name + ".exe").c_str());
    return save_whole(folder + "/" + name + ".voc", voc, false, why);
}

// Looks only at the .voc and not at its contents; recorded_voice also checks those.
bool is_recorded(const std::string& folder, const std::string& name) {
    struct stat st;
    return stat((folder + "/" + name + ".voc").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file that is already absent is no error, so this may be called when nothing is recorded.
void revert_clip(const std::string& folder, const std::string& name) {
    unlink((folder + "/" + name + ".voc").c_str());
    unlink((folder + "/" + name + ".exe").c_str());
}

void revert_all(const std::string& folder) {
    for (const ClipWords& c : spoken_clips)
        revert_clip(folder, std::string(c.name));
}

// Use `bytes` only on true: a read that fails midway leaves the part already read. An empty file
// succeeds with no bytes.
bool read_whole(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Clips come in the order of spoken_clips; a missing, unreadable or invalid one is left out
// silently, so the pack may be empty.
VoicePack recorded_voice(const std::string& folder, const std::string& language) {
    VoicePack pack{language.empty() ? "en" : language, {}};
    for (const ClipWords& c : spoken_clips) {
        RecordedClip clip{std::string(c.name), {}};
        if (read_whole(folder + "/" + clip.name + ".voc", clip.voc) && valid_clip(clip.voc))
            pack.clips.push_back(std::move(clip));
    }
    return pack;
}

} // namespace kit::voice
