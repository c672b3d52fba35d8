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
    {.message = Message::banner,
     .kind = MessageKind::trace,
     .text = "%.*s",
     .shown = {"quarnel wrapper (PACKAGE) VERSION"},
     .says = "the banner, first"},
    {.message = Message::argv_zero,
     .kind = MessageKind::trace,
     .text = "(main) argv[0]: %s",
     .shown = {"ARG0"},
     .says = "the name the wrapper was started by"},
    {.message = Message::program_name,
     .kind = MessageKind::trace,
     .text = "(main) program_name: %s",
     .shown = {"NAME"},
     .says = "its last component, which every message begins with"},
    {.message = Message::find_executable,
     .kind = MessageKind::trace,
     .text = "(find_executable): %s",
     .shown = {"NAME"},
     .says = "the search for the wrapper's own file begins"},
    {.message = Message::check_executable,
     .kind = MessageKind::trace,
     .text = "(check_executable): %s",
     .shown = {"PATH"},
     .says = "one line for each file the search tries"},
    {.message = Message::make_executable,
     .kind = MessageKind::trace,
     .text = "(make_executable): %s",
     .shown = {"PATH"},
     .says =
         "*when* a caller of the wrapper's code grants a file the owner's execute bit; no run of a "
         "wrapper does"},
    {.message = Message::found_nothing,
     .kind = MessageKind::trace,
     .text = "(locate_running_wrapper) found nothing; the wrapper runs from %s",
     .shown = {"FILE"},
     .says = "*when* the search found nothing, and the system's answer stands in"},
    {.message = Message::found_another_file,
     .kind = MessageKind::trace,
     .text = "(locate_running_wrapper) %s is another file; the wrapper runs from %s",
     .shown = {"FOUND", "FILE"},
     .says = "*when* the search found another file"},
    {.message = Message::found_in_another_directory,
     .kind = MessageKind::trace,
     .text =
         "(locate_running_wrapper) %s is this file in another directory; the wrapper runs from %s",
     .shown = {"FOUND", "FILE"},
     .says =
         "*when* the search found the wrapper's own file by another directory (a hard or symbolic "
         "link)"},
    {.message = Message::found_before_links,
     .kind = MessageKind::trace,
     .text = "(main) found exe (before symlink chase) at: %s",
     .shown = {"PATH"},
     .says = "the wrapper's file"},
    {.message = Message::found_after_links,
     .kind = MessageKind::trace,
     .text = "(main) found exe (after symlink chase) at: %s",
     .shown = {"PATH"},
     .says = "the same file with its links resolved, whose directory's `.libs` holds the program"},
    {.message = Message::target_name,
     .kind = MessageKind::trace,
     .text = "(main) quarnel target name: %s",
     .shown = {"FILE"},
     .says = "the program's file name"},
    {.message = Message::tree_place,
     .kind = MessageKind::trace,
     .text = "(place_tree_list) from the wrapper's place: %s",
     .shown = {"DIR"},
     .says =
         "*when* a wrapper made with `--tree-root` runs from another directory than the one it was "
         "made in: each directory of its tree, as it goes in front of `PATH`, once for each list that "
         "holds it (see \"A tree that may move\")"},
    {.message = Message::setting,
     .kind = MessageKind::trace,
     .text = "(qn_setenv) setting '%s' to '%s'",
     .shown = {"NAME", "VALUE"},
     .says =
         "each change: `BIN_SH`, `DUALCASE`, and `PATH` after each of the two `modifying` lines "
         "below"},
    {.message = Message::not_changed,
     .kind = MessageKind::trace,
     .text = "(qn_setenv) '%s' not changed: %lu characters, over the limit of %lu",
     .shown = {"NAME", "N", "32767"},
     .says =
         "*when* a change would pass the limit for one variable, right after its `setting` line"},
    {.message = Message::exe_path,
     .kind = MessageKind::trace,
     .text = "(qn_update_exe_path) modifying '%s' by prepending '%s'",
     .shown = {"PATH", "LIST"},
     .says = "the executable directories go in front"},
    {.message = Message::lib_path,
     .kind = MessageKind::trace,
     .text = "(qn_update_lib_path) modifying '%s' by prepending '%s'",
     .shown = {"PATH", "LIST"},
     .says = "then the library directories"},
    {.message = Message::list_refused,
     .kind = MessageKind::trace,
     .text = "(update_search_paths) '%s' goes on without the %s directories in front",
     .shown = {"PATH", "executable"},
     .says = "*when* the executable list's change was refused, over the limit or by the runtime "
             "(likewise `library` for the library list's)"},
    {.message = Message::missing_directory,
     .kind = MessageKind::trace,
     .text = "(update_search_paths) a directory put in front does not exist: %s",
     .shown = {"DIR"},
     .says =
         "*when* a directory of the lists is missing, once for each: the tree was moved or copied, "
         "or is not built yet"},
    {.message = Message::qn_argv_zero,
     .kind = MessageKind::trace,
     .text = "(main) qn_argv_zero: %s",
     .shown = {"PATH"},
     .says = "the program that is started"},
    {.message = Message::newargz,
     .kind = MessageKind::trace,
     .text = "(main) newargz[%d]: %s",
     .shown = {"N", "ARG"},
     .says = "one line for each string the program receives, slot 0 first"},
    {.message = Message::not_launching,
     .kind = MessageKind::trace,
     .text = "(main) not launching: command line of %lu characters, over the limit of %lu",
     .shown = {"N", "32767"},
     .says = "*when* the program's command line would be cut or refused; status 127"},
    {.message = Message::job_not_joined,
     .kind = MessageKind::trace,
     .text =
         "(trace_watch_fault) cannot join a job, the program will outlive a killed wrapper: error %lu",
     .shown = {"N"},
     .says = "*when* the wrapper cannot contain the program (see \"Ctrl-C and a killed wrapper\")"},
    {.message = Message::kill_on_close_refused,
     .kind = MessageKind::trace,
     .text = "(trace_watch_fault) cannot %s kill-on-close: error %lu",
     .shown = {"set", "N"},
     .says = "*when* the job refuses the setting (likewise `clear`, after the program ended)"},
    {.message = Message::launch_failed,
     .kind = MessageKind::trace,
     .text = "(main) failed to launch target \"%s\": %s",
     .shown = {"PATH", "ERROR"},
     .says = "*when* the program cannot be started; status 127"},
    {.message = Message::target_ended,
     .kind = MessageKind::trace,
     .text = "(main) target ended with status %lu (0x%08lX)%s%s",
     .shown = {"N", "HHHHHHHH", "", ""},
     .says =
         "last, once the program has ended; for the loader's failures with a few words on what they "
         "mean"},
    {.message = Message::unrecognized_option,
     .kind = MessageKind::fatal,
     .text = "unrecognized %s option: '%s'",
     .shown = {"--qn-", "ARG"},
     .says = "an argument in the wrapper's namespace that is none of its options"},
    {.message = Message::script_not_written,
     .kind = MessageKind::fatal,
     .text = "cannot write the script: %s",
     .shown = {"ERROR"},
     .says =
         "the dump did not reach standard output whole (`the reader of standard output went away` "
         "when its pipe was closed, whatever the kind of pipe)"},
    {.message = Message::not_found,
     .kind = MessageKind::fatal,
     .text = "couldn't find %s",
     .shown = {"NAME"},
     .says = "the search found nothing, and the system cannot name the file the wrapper runs from "
             "either"},
    {.message = Message::getcwd_failed,
     .kind = MessageKind::fatal,
     .text = "getcwd failed: %s",
     .shown = {"ERROR"},
     .says = "the system did not give the current directory"},
    {.message = Message::memory_exhausted,
     .kind = MessageKind::fatal,
     .text = "memory exhausted",
     .shown = {},
     .says = "an allocation failed"},
    {.message = Message::no_settings,
     .kind = MessageKind::fatal,
     .text = "this wrapper carries no settings, or damaged ones: make it again with make-wrapper",
     .shown = {},
     .says = "the wrapper's settings section is missing or damaged"},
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
