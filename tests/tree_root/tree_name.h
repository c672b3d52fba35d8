/* The one function of the tree's DLL. */
#ifndef TREE_NAME_H
#define TREE_NAME_H

#ifdef TREE_NAME_BUILDING
#define TREE_NAME_API __declspec(dllexport)
#else
#define TREE_NAME_API __declspec(dllimport)
#endif

/* TREE_VALUE, a blank and the DLL's own file. */
TREE_NAME_API const char* tree_name(void);

#endif
