// Shared pieces of the fuzzers.
#include "fuzz/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

namespace fs = std::filesystem;

// Gives each input the scratch directory to itself, written there before the host starts; the path
// doubles as the setup flag, empty until the first call.
static fs::path scratch;

static void remove_scratch() {
    std::error_code ignored;
    // File system errors are dropped here, since an exception leaving an atexit handler would
    // terminate the process.
    fs::remove_all(scratch, ignored);
}

static void enter_scratch() {
    if (!scratch.empty()) return;
    scratch = fs::temp_directory_path() / ("tot1-fuzz-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    std::atexit(remove_scratch);
}

void write_file(const char* name, const uint8_t* data, size_t size) {
    enter_scratch();
    for (const auto& entry : fs::directory_iterator(scratch))
        fs::remove_all(entry.path());
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    // An empty input skips fwrite, as data may then be null, yet still leaves an empty file.
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void fresh_start_with_file(const char* name, const uint8_t* data, size_t size,
                           const headless::Options& options) {
    write_file(name, data, size);
    headless::start(options);
}

} // namespace fuzz
