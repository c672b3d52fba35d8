/* corvane: the demo's shared library. It formats the lines of a roster, so that the demo
 * program can only print one when the library's DLL is found. */
#ifndef CORVANE_H
#define CORVANE_H

#include <stddef.h>

#ifdef _WIN32
#ifdef CORVANE_BUILDING
#define CORVANE_API __declspec(dllexport)
#else
#define CORVANE_API __declspec(dllimport)
#endif
#else
#define CORVANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version, "1.0". */
CORVANE_API const char* corvane_version(void);

/* Writes the roster's heading for count names into buffer (size bytes, always terminated);
 * yields the length the whole heading needs, as snprintf does. */
CORVANE_API int corvane_heading(char* buffer, size_t size, int count);

/* Writes one roster line, the seat number right-aligned and the name with its first letter in
 * upper case, into buffer; yields the length the whole line needs. */
CORVANE_API int corvane_entry(char* buffer, size_t size, int seat, const char* name);

#ifdef __cplusplus
}
#endif

#endif
