#include "settings_format/carried_settings.h"

#include <stdint.h>
#include <string.h>

#include "settings_format/carried_values.h"
#include "settings_format/settings_format.h"

// Null until the settings are taken, as nothing reads them before; but the message that the
// wrapper carries no settings names a source file, which it then has none of.
const char* wrapper_source_file = "(no settings)";
// Writable, so that it lies in the initialised data where the build tool looks for it.
char exe_marker[] = "%%%MAGIC EXE variable%%%";

namespace {

// Every machine a wrapper runs on is little-endian, as the settings are: one load.
inline uint32_t read_u32(const unsigned char* bytes) {
  uint32_t value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

// Where each entry but the source file goes, in CarriedEntry's order.
const char* CarriedValues::*const carried_fields[carried_entry_count] = {
    nullptr,
    &CarriedValues::target_program,
    &CarriedValues::exe_path_var,
    &CarriedValues::exe_path_value,
    &CarriedValues::lib_path_var,
    &CarriedValues::lib_path_value,
    &CarriedValues::banner,
    &CarriedValues::script_values,
    &CarriedValues::tree_values,
};

// Compared as one number, which the compiler loads in place: a call of memcmp would be an import
// of every wrapper's, and the one that takes the 64-bit wrapper's import table over a step of 512
// bytes.
bool holds_the_magic(const unsigned char* settings) {
  static_assert(sizeof carried_settings_magic == sizeof(uint64_t));
  uint64_t head;
  uint64_t magic;
  memcpy(&head, settings, sizeof head);
  memcpy(&magic, carried_settings_magic, sizeof magic);
  return head == magic;
}

// How many texts each entry holds, NUL after NUL, the NUL of the last the entry's own.
constexpr unsigned char carried_text_counts[carried_entry_count] = {
    1, 1, 1, 1, 1, 1, 1, script_value_count, tree_value_count,
};
static_assert(carried_script_values == 7 && carried_tree_values == 8);

bool holds_its_texts(const unsigned char* entry, uint32_t length, unsigned count) {
  unsigned nuls = 0;
  for (uint32_t i = 0; i <= length; ++i) nuls += entry[i] == '\0';
  return nuls == count;
}

}  // namespace

// Checks the head and each entry: inside the settings, with its NUL after it, and as many texts
// as it holds.
bool take_carried_settings(const unsigned char* settings, size_t size, CarriedValues* values) {
  if (settings == nullptr || size < carried_settings_head_size(carried_plain_entry_count) ||
      !holds_the_magic(settings)) {
    return false;
  }
  uint32_t total = read_u32(settings + 8);
  uint32_t count = read_u32(settings + 12);
  // Only a wrapper of a tree that may move carries the tree's entry.
  if ((count != carried_plain_entry_count && count != carried_entry_count) ||
      total < carried_settings_head_size(count) || total > size) {
    return false;
  }
  values->tree_values = nullptr;
  const unsigned char* entry = settings + 16;
  for (unsigned i = 0; i < count; ++i, entry += 8) {
    uint32_t offset = read_u32(entry);
    uint32_t length = read_u32(entry + 4);
    // An offset into a tree's entry in the head reads bytes of the settings all the same.
    if (offset < carried_settings_head_size(carried_plain_entry_count) || offset >= total ||
        length >= total - offset || settings[offset + length] != '\0') {
      return false;
    }
    if (!holds_its_texts(settings + offset, length, carried_text_counts[i])) return false;
    const char* text = reinterpret_cast<const char*>(settings + offset);
    if (i == carried_source_file) {
      wrapper_source_file = text;
    } else {
      values->*carried_fields[i] = text;
    }
  }
  return true;
}
