// What a test can tell of a PNG file without decoding it: its size from the header, and
// whether it is whole (the signature first and the end chunk last).
#pragma once

#include <string>

namespace testing_support {

struct PngFile {
  bool whole = false;
  int width = 0;
  int height = 0;
};

PngFile ReadPngFile(const std::string& path);

}  // namespace testing_support
