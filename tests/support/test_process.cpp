/*
 * Gives tests their surroundings: environment variables, scratch names, child traces and
 * directories, with scoped objects that put things back when they go. A deep directory is a chain
 * of relative names, made, entered and removed step by step from the directory the test started
 * in. Failed directory calls are recorded as test failures and do not stop the helper.
 */
#include "tests/support/test_process.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "tests/support/test_files.h"

ScopedVariable::ScopedVariable(const char* name, const char* value)
    : name_(name), former_(test_variable(name)) {
  put_test_variable(name, value);
}

ScopedVariable::~ScopedVariable() {
  put_test_variable(name_.c_str(), former_ ? former_->c_str() : nullptr);
}

std::optional<std::string> test_variable(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> trace_messages(const std::string& text) {
  std::vector<std::string> messages;
  for (std::string line : lines_of(text)) {
    size_t prefix_end = line.find(": ");
    // "t:7: done" becomes "done"; a line without both marks is kept whole.
    if (line.rfind("t:", 0) == 0 && prefix_end != std::string::npos) line.erase(0, prefix_end + 2);
    messages.push_back(line);
  }
  return messages;
}

std::string test_scratch_name(const char* tag) {
  // Null outside a running test, so this must be called from within one.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + tag;
  for (char& c : name) {
    // Parameterized tests have slashes in their names, which would otherwise read as directories.
    if (c == '/') c = '_';
  }
  return name;
}

std::vector<std::string> take_child_trace(const std::string& trace_file) {
  std::string text = read_file(trace_file);
  // Removed once read, so that the next child's trace is not mistaken for this one.
  std::filesystem::remove(trace_file);
  return trace_messages(text);
}

std::string current_directory() { return std::filesystem::current_path().string(); }

namespace {

void expect_directory_call(bool done, const char* what, const std::string& name) {
  if (!done) ADD_FAILURE() << "cannot " << what << " " << name << ": " << strerror(errno);
}

}  // namespace

void make_test_directory(const std::string& name) {
  // A directory left by an earlier run is accepted.
  expect_directory_call(make_directory(name.c_str()) == 0 || errno == EEXIST, "make", name);
}

void enter_test_directory(const std::string& name) {
  expect_directory_call(chdir(name.c_str()) == 0, "enter", name);
}

void remove_test_directory(const std::string& name) {
  expect_directory_call(rmdir(name.c_str()) == 0, "remove", name);
}

namespace {

// Each step adds one separator and the component, whichever separator the runtime writes.
std::vector<std::string> make_deep_directory(const std::string& top, size_t length,
                                             const std::string& letter) {
  std::filesystem::path start = std::filesystem::current_path();
  std::string component;
  for (int i = 0; i < 50; ++i) component += letter;
  std::vector<std::string> chain{top};
  // The length the path has so far, in bytes, counting the separator before top. With 31 reached,
  // a length of 100 and a one-byte letter, one component of 50 brings it to 82, and a last one of
  // 17 after its separator makes exactly 100.
  size_t reached = current_directory().size() + 1 + top.size();
  // The final + 1 keeps room for a separator and at least one more byte, so a full component never
  // leaves a remainder that no name could fill.
  while (length > reached + 1 + component.size() + 1) {
    chain.push_back(component);
    reached += 1 + component.size();
  }
  if (length > reached + 1) {
    std::string last;
    while (reached + 1 + last.size() + letter.size() <= length) last += letter;
    // A letter of several bytes may not divide the remainder; single bytes fill it up.
    last.append(length - reached - 1 - last.size(), 'e');
    chain.push_back(last);
  }
  // Going down by relative names keeps the argument of each call short, however long the whole
  // path grows.
  for (const std::string& step : chain) {
    make_test_directory(step);
    enter_test_directory(step);
  }
  std::filesystem::current_path(start);
  return chain;
}

void enter_directories(const std::vector<std::string>& chain) {
  for (const std::string& step : chain) enter_test_directory(step);
}

void remove_deep_directory(const std::vector<std::string>& chain) {
  std::filesystem::path start = std::filesystem::current_path();
  // Stops in the parent of the deepest directory, since rmdir needs an empty directory and the
  // loop works upwards from there. The chain holds at least top, so end() - 1 is valid.
  enter_directories(std::vector<std::string>(chain.begin(), chain.end() - 1));
  for (size_t depth = chain.size(); depth-- > 0;) {
    remove_test_directory(chain[depth]);
    if (depth > 0) enter_test_directory("..");
  }
  std::filesystem::current_path(start);
}

}  // namespace

ScopedDeepDirectory::ScopedDeepDirectory(const char* tag, size_t length, const std::string& letter)
    : chain_(make_deep_directory(test_scratch_name(tag), length, letter)),
      path_(current_directory()) {
  for (const std::string& step : chain_) {
    path_ += static_cast<char>(std::filesystem::path::preferred_separator);
    path_ += step;
  }
}

// The chain is relative, so by now the test must be back in the starting directory and have
// emptied the deep one.
ScopedDeepDirectory::~ScopedDeepDirectory() { remove_deep_directory(chain_); }

// Works only from the directory in which the object was made. A ScopedCurrentDirectory declared
// after this object is destroyed first and so leads back in time for the removal.
void ScopedDeepDirectory::enter() const { enter_directories(chain_); }

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : former_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() { std::filesystem::current_path(former_); }

void write_test_file(const std::filesystem::path& path, bool owner_execute) {
  write_file(path.string(), "fixture\n");
  if (owner_execute) {
    // add leaves the file's other permission bits as they are.
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
}
