// Making sure that the file the search found is the one the wrapper runs from.
#pragma once

// The path of the file the wrapper runs from, given what find_executable found (owned, may be
// null): found itself when it names that file in the directory the system started the wrapper
// from, however spelt, or when the system cannot say which file that is; otherwise the system's
// own name for it, and found is released. A fresh heap string the caller owns, or null when
// neither names a file.
char* locate_running_wrapper(char* found);
