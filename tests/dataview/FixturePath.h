// Where the data view's fixture files are, in the source tree.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace dataview_test {

inline std::string FixturePath(const std::string& name) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/datalog/" + name;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dataview_test
