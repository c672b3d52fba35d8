#include "make_wrapper/image/stamping.h"

#include <optional>

#include "make_wrapper/image/pe_image.h"

namespace {

// Every wrapper carries it in its data, where the build tool recognises a wrapper.
constexpr char wrapper_marker[] = "%%%MAGIC EXE variable%%%";

// The decimal number that digits say, 0 for no digits; nullopt when they are no decimal number
// or 32 bits do not hold it.
std::optional<uint32_t> seconds_in_32_bits(const std::string& digits) {
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

Problem template_problem(const std::string& template_image) {
  if (Problem problem = pe_image_problem(template_image)) return problem;
  // One that carries settings already, a wrapper, the stamping refuses by its section.
  if (template_image.find(wrapper_marker) == std::string::npos) {
    return failure("it is no wrapper template: it lacks the wrappers' marker");
  }
  return {};
}

Problem stamped_wrapper(const std::string& template_image, const std::string& blob,
                        Subsystem subsystem, uint32_t time_stamp, std::string* wrapper) {
  if (Problem problem = template_problem(template_image)) return problem;
  unsigned kind = subsystem == Subsystem::windows ? pe_gui_subsystem : pe_console_subsystem;
  return stamped_image(template_image, blob, kind, time_stamp, wrapper);
}

Problem header_time_stamp(const std::string& source_date_epoch, uint32_t* seconds) {
  std::optional<uint32_t> value = seconds_in_32_bits(source_date_epoch);
  if (!value) {
    return failure(
        "SOURCE_DATE_EPOCH must be a number of seconds since 1970 that fits in 32 bits: '" +
        source_date_epoch + "'");
  }
  *seconds = *value;
  return {};
}
