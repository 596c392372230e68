/* The library's version, the one place it is written: the build reads it
   from here for the project version, the shared library's soname
   (libfolvane.so.MAJOR, the ABI version) and the installed package files. */
#ifndef FOLVANE_VERSION_H
#define FOLVANE_VERSION_H

/* Helpers of FOLVANE_VERSION_STRING. */
#define FOLVANE_VERSION_STR2_(n) #n
#define FOLVANE_VERSION_STR_(n) FOLVANE_VERSION_STR2_(n)

/* The major version, also the ABI version (libfolvane.so.MAJOR); the minor
   version and the patch level. */
#define FOLVANE_VERSION_MAJOR 1
#define FOLVANE_VERSION_MINOR 4
#define FOLVANE_VERSION_PATCH 0
/* "MAJOR.MINOR.PATCH". */
#define FOLVANE_VERSION_STRING                                                \
    FOLVANE_VERSION_STR_(FOLVANE_VERSION_MAJOR)                               \
    "." FOLVANE_VERSION_STR_(FOLVANE_VERSION_MINOR) "." FOLVANE_VERSION_STR_( \
        FOLVANE_VERSION_PATCH)
/* (major << 16) | (minor << 8) | patch, as kest::version() returns it. */
#define FOLVANE_VERSION \
    ((FOLVANE_VERSION_MAJOR << 16) | (FOLVANE_VERSION_MINOR << 8) | FOLVANE_VERSION_PATCH)

#endif
