// Test fixture: writes its own argument vector to the file that QN_ARGV_REPORT names, one argument
// a line in hexadecimal, so that a test sees byte for byte what the runtime's start-up made of the
// command line it was given.
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const char* report_path = getenv("QN_ARGV_REPORT");
  if (report_path == nullptr) return 2;
  FILE* report = fopen(report_path, "wb");
  if (report == nullptr) return 3;
  for (int i = 0; i < argc; ++i) {
    for (const char* at = argv[i]; *at != '\0'; ++at) {
      fprintf(report, "%02x", static_cast<unsigned char>(*at));
    }
    fputc('\n', report);
  }
  return fclose(report) == 0 ? 0 : 4;
}
