// The words the pictures show, in one language: the translations held by a catalog of the
// pictures' words, each English word as it is where the catalog has none.
#pragma once
#include "kit/lang/catalog.h"

#include <string>

namespace data {

class Words {
  public:
    // English: every word as it is.
    Words() = default;
    // The translations of the catalog (.mo) at `path`; throws if it cannot be read or is not a
    // catalog.
    explicit Words(const std::string& path);

    std::string operator()(const std::string& english) const;

  private:
    kit::Catalog catalog_;
};

} // namespace data
