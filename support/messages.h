// Every line the wrapper writes on standard error, in one table: the code takes each text from it
// at compile time, the tests build the lines they expect from it, and the README's list of
// messages is written from it (tests/messages checks both). The wrapper carries only the texts.
//
// A trace line names in parentheses the function whose body writes it, the "(main)" lines
// excepted: those are the steps of the start and the launch, which run_wrapper and
// run_target_program take in turn for the wrapper's main. A new line is one row here and one call.
#pragma once

#include <stddef.h>

enum class MessageKind { trace, fatal };

// The rows' names, in the table's order.
enum class Message {
  banner,
  argv_zero,
  program_name,
  find_executable,
  check_executable,
  make_executable,
  found_nothing,
  found_another_file,
  found_in_another_directory,
  found_before_links,
  found_after_links,
  target_name,
  tree_place,
  setting,
  not_changed,
  exe_path,
  lib_path,
  list_refused,
  missing_directory,
  qn_argv_zero,
  newargz,
  not_launching,
  job_not_joined,
  kill_on_close_refused,
  launch_failed,
  target_ended,
  unrecognized_option,
  script_not_written,
  not_found,
  getcwd_failed,
  memory_exhausted,
  no_settings,
  count
};

struct MessageRow {
  Message message;
  MessageKind kind;
  // The printf format, without the line end: debug_trace adds "\n", fatal_error ".\n".
  const char* text;
  // What the README shows for each conversion of the text, in order.
  const char* shown[4];
  // What the README says of the line: when it appears, and what it means.
  const char* says;
};

inline constexpr MessageRow message_table[] = {
    {Message::banner,
     MessageKind::trace,
     "%.*s",
     {"quarnel wrapper (PACKAGE) VERSION"},
     "the banner, first"},
    {Message::argv_zero,
     MessageKind::trace,
     "(main) argv[0]: %s",
     {"ARG0"},
     "the name the wrapper was started by"},
    {Message::program_name,
     MessageKind::trace,
     "(main) program_name: %s",
     {"NAME"},
     "its last component, which every message begins with"},
    {Message::find_executable,
     MessageKind::trace,
     "(find_executable): %s",
     {"NAME"},
     "the search for the wrapper's own file begins"},
    {Message::check_executable,
     MessageKind::trace,
     "(check_executable): %s",
     {"PATH"},
     "one line for each file the search tries"},
    {Message::make_executable,
     MessageKind::trace,
     "(make_executable): %s",
     {"PATH"},
     "*when* a caller of the wrapper's code grants a file the owner's execute bit; no run of a "
     "wrapper does"},
    {Message::found_nothing,
     MessageKind::trace,
     "(locate_running_wrapper) found nothing; the wrapper runs from %s",
     {"FILE"},
     "*when* the search found nothing, and the system's answer stands in"},
    {Message::found_another_file,
     MessageKind::trace,
     "(locate_running_wrapper) %s is another file; the wrapper runs from %s",
     {"FOUND", "FILE"},
     "*when* the search found another file"},
    {Message::found_in_another_directory,
     MessageKind::trace,
     "(locate_running_wrapper) %s is this file in another directory; the wrapper runs from %s",
     {"FOUND", "FILE"},
     "*when* the search found the wrapper's own file by another directory (a hard or symbolic "
     "link)"},
    {Message::found_before_links,
     MessageKind::trace,
     "(main) found exe (before symlink chase) at: %s",
     {"PATH"},
     "the wrapper's file"},
    {Message::found_after_links,
     MessageKind::trace,
     "(main) found exe (after symlink chase) at: %s",
     {"PATH"},
     "the same file with its links resolved, whose directory's `.libs` holds the program"},
    {Message::target_name,
     MessageKind::trace,
     "(main) quarnel target name: %s",
     {"FILE"},
     "the program's file name"},
    {Message::tree_place,
     MessageKind::trace,
     "(place_tree_list) from the wrapper's place: %s",
     {"DIR"},
     "*when* a wrapper made with `--tree-root` runs from another directory than the one it was "
     "made in: each directory of its tree, as it goes in front of `PATH`, once for each list that "
     "holds it (see \"A tree that may move\")"},
    {Message::setting,
     MessageKind::trace,
     "(qn_setenv) setting '%s' to '%s'",
     {"NAME", "VALUE"},
     "each change: `BIN_SH`, `DUALCASE`, and `PATH` after each of the two `modifying` lines "
     "below"},
    {Message::not_changed,
     MessageKind::trace,
     "(qn_setenv) '%s' not changed: %lu characters, over the limit of %lu",
     {"NAME", "N", "32767"},
     "*when* a change would pass the limit for one variable, right after its `setting` line"},
    {Message::exe_path,
     MessageKind::trace,
     "(qn_update_exe_path) modifying '%s' by prepending '%s'",
     {"PATH", "LIST"},
     "the executable directories go in front"},
    {Message::lib_path,
     MessageKind::trace,
     "(qn_update_lib_path) modifying '%s' by prepending '%s'",
     {"PATH", "LIST"},
     "then the library directories"},
    {Message::list_refused,
     MessageKind::trace,
     "(update_search_paths) '%s' goes on without the %s directories in front",
     {"PATH", "executable"},
     "*when* the executable list's change was refused, over the limit or by the runtime "
     "(likewise `library` for the library list's)"},
    {Message::missing_directory,
     MessageKind::trace,
     "(update_search_paths) a directory put in front does not exist: %s",
     {"DIR"},
     "*when* a directory of the lists is missing, once for each: the tree was moved or copied, "
     "or is not built yet"},
    {Message::qn_argv_zero,
     MessageKind::trace,
     "(main) qn_argv_zero: %s",
     {"PATH"},
     "the program that is started"},
    {Message::newargz,
     MessageKind::trace,
     "(main) newargz[%d]: %s",
     {"N", "ARG"},
     "one line for each string the program receives, slot 0 first"},
    {Message::not_launching,
     MessageKind::trace,
     "(main) not launching: command line of %lu characters, over the limit of %lu",
     {"N", "32767"},
     "*when* the program's command line would be cut or refused; status 127"},
    {Message::job_not_joined,
     MessageKind::trace,
     "(trace_watch_fault) cannot join a job, the program will outlive a killed wrapper: error %lu",
     {"N"},
     "*when* the wrapper cannot contain the program (see \"Ctrl-C and a killed wrapper\")"},
    {Message::kill_on_close_refused,
     MessageKind::trace,
     "(trace_watch_fault) cannot %s kill-on-close: error %lu",
     {"set", "N"},
     "*when* the job refuses the setting (likewise `clear`, after the program ended)"},
    {Message::launch_failed,
     MessageKind::trace,
     "(main) failed to launch target \"%s\": %s",
     {"PATH", "ERROR"},
     "*when* the program cannot be started; status 127"},
    {Message::target_ended,
     MessageKind::trace,
     "(main) target ended with status %lu (0x%08lX)%s%s",
     {"N", "HHHHHHHH", "", ""},
     "last, once the program has ended; for the loader's failures with a few words on what they "
     "mean"},
    {Message::unrecognized_option,
     MessageKind::fatal,
     "unrecognized %s option: '%s'",
     {"--qn-", "ARG"},
     "an argument in the wrapper's namespace that is none of its options"},
    {Message::script_not_written,
     MessageKind::fatal,
     "cannot write the script: %s",
     {"ERROR"},
     "the dump did not reach standard output whole (`the reader of standard output went away` "
     "when its pipe was closed, whatever the kind of pipe)"},
    {Message::not_found,
     MessageKind::fatal,
     "couldn't find %s",
     {"NAME"},
     "the search found nothing, and the system cannot name the file the wrapper runs from "
     "either"},
    {Message::getcwd_failed,
     MessageKind::fatal,
     "getcwd failed: %s",
     {"ERROR"},
     "the system did not give the current directory"},
    {Message::memory_exhausted, MessageKind::fatal, "memory exhausted", {}, "an allocation failed"},
    {Message::no_settings,
     MessageKind::fatal,
     "this wrapper carries no settings, or damaged ones: make it again with make-wrapper",
     {},
     "the wrapper's settings section is missing or damaged"},
};

static_assert(sizeof message_table / sizeof message_table[0] ==
              static_cast<size_t>(Message::count));

// Each row stands at its name's place, so that a name gives its row.
consteval bool message_table_in_order() {
  for (size_t i = 0; i < static_cast<size_t>(Message::count); ++i) {
    if (static_cast<size_t>(message_table[i].message) != i) return false;
  }
  return true;
}
static_assert(message_table_in_order());

// Reached only by a call that hands a message to the other kind's writer, which then does not
// compile: it is not constexpr, and never defined.
void message_of_another_kind();

consteval const char* message_text_of_kind(Message message, MessageKind kind) {
  const MessageRow& row = message_table[static_cast<size_t>(message)];
  if (row.kind != kind) message_of_another_kind();
  return row.text;
}

// The text of a trace line, for debug_trace; the compiler yields the literal, so the wrapper
// carries that alone and the format is checked against the call's values.
consteval const char* trace_text(Message message) {
  return message_text_of_kind(message, MessageKind::trace);
}

// The text of a fatal message, for fatal_error.
consteval const char* fatal_text(Message message) {
  return message_text_of_kind(message, MessageKind::fatal);
}
