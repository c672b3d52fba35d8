// Stands in for the real program behind a wrapper script: writes what it was started with to the
// file that QN_RECORD names and ends with the status that QN_STATUS gives (0 without one).
//
// The record is a list of NUL-terminated pairs, a key and a value: "argv" once for each argument
// from argv[0] on, then "PATH", "BIN_SH" and "DUALCASE" for each of them that is set.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

namespace {

// The status that tells a test the recorder itself failed, distinct from any the tests ask for.
constexpr int recorder_failed = 125;

void write_field(FILE* out, const char* key, const char* value) {
  fwrite(key, 1, strlen(key) + 1, out);
  fwrite(value, 1, strlen(value) + 1, out);
}

}  // namespace

int main(int argc, char** argv) {
  const char* record = getenv("QN_RECORD");
  if (record == nullptr) return recorder_failed;
  FILE* out = fopen(record, "wb");
  if (out == nullptr) return recorder_failed;
  for (int i = 0; i < argc; ++i) write_field(out, "argv", argv[i]);
  for (const char* name : {"PATH", "BIN_SH", "DUALCASE"}) {
    if (const char* value = getenv(name)) write_field(out, name, value);
  }
  if (fclose(out) != 0) return recorder_failed;
  const char* status = getenv("QN_STATUS");
  return status == nullptr ? 0 : atoi(status);
}
