// The binary reader on arbitrary bytes: the input itself picks which field comes next, so every
// kind of read meets every kind of short or malformed input.
#include "engine/platform/binary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::BinaryReader r(std::span<const uint8_t>(data, size));
  while (!r.failed() && !r.atEnd()) {
    auto op = r.readU8();
    if (!op) break;
    switch (*op % 8) {
      case 0: (void)r.readInt32(); break;
      case 1: (void)r.readInt64(); break;
      case 2: (void)r.readFloat(); break;
      case 3: (void)r.readBool(); break;
      case 4: (void)r.readString(); break;
      case 5: {
        auto n = r.readU8();
        if (n) (void)r.readText(*n);
        break;
      }
      case 6: {
        auto n = r.readUInt32();
        if (n) (void)r.readBytes(*n);
        break;
      }
      default: (void)r.readU8(); break;
    }
    if (r.position() > size) __builtin_trap();
  }
  return 0;
}
