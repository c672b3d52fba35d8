// The 32-bit wrapper's own start file, in place of the compiler's (crtbegin.o): the start of the
// image's unwind tables, and their registration with the unwinder at start-up.
//
// The compiler's start file does the same, but first asks the system whether the compiler's
// runtime DLL is loaded, by the DLL's bare name, so as to use that DLL's unwinder instead. Under
// Wine that question searches every PATH entry for the DLL, some 20 µs an entry in every start,
// and no wrapper ever has the DLL: it links its runtime statically. Prebuilt as crtbegin.o, this
// file is what the compiler links in its place when given -B with the directory that holds it.
// The rest of the start-up is the compiler's as before: the runtime's start file (crt2.o) runs
// the constructors and exit handlers, and the compiler's end file (crtend.o), linked after the
// libraries, calls __gcc_register_frame among the constructors and ends the tables.
#include <stdlib.h>

extern "C" {

// The unwinder's, defined only when something in the link needs it (a wrapper throws nothing, so
// today nothing does): the tables are registered exactly when there is an unwinder to read them.
void __register_frame_info(const void* begin, void* object) __attribute__((weak));
void* __deregister_frame_info(const void* begin) __attribute__((weak));

// The start of the image's unwind tables: this object's part of them, which the link puts first.
__attribute__((section(".eh_frame"), aligned(4),
               used)) static const char unwind_frames_begin[] = {};

// The unwinder's record of the registered tables, which it fills in: six words in its own
// definition, with room to spare.
static void* unwind_frames_record[8];

static void unwind_frames_deregister() {
  if (__deregister_frame_info) __deregister_frame_info(unwind_frames_begin);
}

void __gcc_register_frame() {
  if (__register_frame_info) __register_frame_info(unwind_frames_begin, unwind_frames_record);
  atexit(unwind_frames_deregister);
}

}  // extern "C"
