// A child program for the real host's spawn test: writes its argument count and the first two
// bytes of its standard input to "ran.txt", then exits with status 3.
#include <cstdio>

int main(int argc, char**) {
    unsigned char bytes[2] = {};
    const size_t got = std::fread(bytes, 1, 2, stdin);
    FILE* out = std::fopen("ran.txt", "w");
    if (!out) return 1;
    std::fprintf(out, "%d %zu %02x %02x\n", argc, got, bytes[0], bytes[1]);
    std::fclose(out);
    return 3;
}
