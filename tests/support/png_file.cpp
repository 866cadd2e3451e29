/*
 * Loads the file into memory and reads the size from fixed offsets in the header chunk, so no
 * pixel is decoded.
 */
#include "tests/support/png_file.h"

#include <fstream>
#include <iterator>

namespace testing_support {

PngFile ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngFile out;
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  // 33 is the 8-byte signature plus the 25-byte IHDR chunk. With the 12-byte end chunk, a file
  // under 45 bytes, or one that could not be opened, gives the default result: not whole, 0 by 0.
  if (b.size() < 33 + kEnd.size() || b.compare(0, 8, kSignature) != 0 || b.compare(12, 4, "IHDR") != 0) return out;
  auto u32 = [&](size_t at) {
    return static_cast<int>((static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
                            (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]));
  };
  out.width = u32(16);
  out.height = u32(20);
  out.whole = b.compare(b.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
  return out;
}

}  // namespace testing_support
