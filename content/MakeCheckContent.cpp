// Writes the check screen's sample content into a folder, for rezpack to pack into the default archive.
#include <cstdio>
#include <string>

#include "content/CheckContent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_check_content FOLDER\n");
    return 2;
  }
  std::string sError;
  if (!kivcontent::WriteCheckContentFolder(argv[1], sError)) {
    std::fprintf(stderr, "make_check_content: %s\n", sError.c_str());
    return 1;
  }
  return 0;
}
