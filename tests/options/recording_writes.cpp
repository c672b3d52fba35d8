// Stands in for the runtime's fwrite and fputc in one test wrapper. Each call passes its bytes on
// to the stream's descriptor as they are, and each call on standard output is also recorded as a
// line on standard error, "fwrite SIZE COUNT" or "fputc CHAR", so that the test sees the calls
// the script goes out in and not only its bytes. Nothing here goes through stdio.
#include <io.h>
#include <stdio.h>
#include <string.h>

namespace {

// "WORD A" or "WORD A B" and a line feed, the numbers in decimal.
void record(const char* word, size_t a, size_t b, bool two) {
  char line[64];
  size_t at = strlen(word);
  memcpy(line, word, at);
  const size_t numbers[] = {a, b};
  for (size_t number : numbers) {
    char digits[24];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    line[at++] = ' ';
    while (count > 0) line[at++] = digits[--count];
    if (!two) break;
  }
  line[at++] = '\n';
  _write(2, line, static_cast<unsigned>(at));
}

}  // namespace

extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  if (stream == stdout) record("fwrite", size, count, true);
  int written = _write(_fileno(stream), data, static_cast<unsigned>(size * count));
  return written < 0 || size == 0 ? 0 : static_cast<size_t>(written) / size;
}

extern "C" int fputc(int c, FILE* stream) {
  if (stream == stdout) record("fputc", static_cast<size_t>(c), 0, false);
  char byte = static_cast<char>(c);
  return _write(_fileno(stream), &byte, 1) == 1 ? c & 0xff : EOF;
}
