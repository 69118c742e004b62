/*
 * Reads a whole message catalog on construction, then answers lookups from the parsed result,
 * giving the English back when a lookup comes out empty.
 */
#include "data/picture/words.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace data {

Words::Words(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // A file that does not open sets failbit without eofbit, so it throws here.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path);
    if (!catalog_.parse(bytes.data(), bytes.size()))
        throw std::runtime_error(path + " is not a message catalog");
}

std::string Words::operator()(const std::string& english) const {
    const std::string_view found = catalog_.find(english);
    return found.empty() ? english : std::string(found);
}

} // namespace data
