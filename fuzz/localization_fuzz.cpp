// The localization table readers on arbitrary text: both spreadsheet readers end with a table or
// a logged refusal, and the binary table form reads back what it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/xml_localization.h"
#include "core/xml_reader.h"
#include "engine/base/log.h"

namespace {
struct PlainReader : bowl::XmlReader {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;  // the refusals are expected; keep them off the fuzzer's output
  std::string text(reinterpret_cast<const char*>(data), size);

  std::map<int32_t, bowl::XmlReader::Row> texts;
  bowl::XmlLocalization::readTable(text, "fuzz", texts);

  PlainReader reader;
  bowl::XmlReader::Table table;
  reader.ParseData(bowl::TextAsset{"fuzz", text}, table);

  if (auto decoded = bowl::XmlReader::decodeTable(text)) {
    std::vector<uint8_t> bytes = bowl::XmlReader::encodeTable(*decoded);
    auto again =
        bowl::XmlReader::decodeTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again || *again != *decoded) std::abort();
  }
  return 0;
}
