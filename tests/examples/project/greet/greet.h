/* The example's shared library: one function, exported from libgreet.dll. */
#pragma once

#ifdef GREET_BUILDING
#define GREET_API __declspec(dllexport)
#else
#define GREET_API __declspec(dllimport)
#endif

GREET_API void greet(const char* whom);
