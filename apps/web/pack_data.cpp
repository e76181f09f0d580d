// Build-time tool of the web page (run under Node.js): reads the data files,
// checks them as every program does, and writes the document in its packed
// form for the page to carry instead of the JSON.
//   horizon-pack-data ASSETS_DIR OUT_FILE
// Bad data print the checker's message and exit with status 2.
#include <cstdio>
#include <string>
#include <vector>

#include "scenes/data_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: horizon-pack-data ASSETS_DIR OUT_FILE\n");
    return 1;
  }
  nlohmann::json doc;
  std::string error;
  if (!eh::ReadGameData(argv[1], &doc, &error) || !eh::CheckGameData(doc, nullptr, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const std::vector<uint8_t> packed = eh::PackDataValue(eh::ToDataValue(doc));
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out && std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
  if (!out || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "horizon-pack-data: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
