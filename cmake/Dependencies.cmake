# Libraries found on the system beyond zlib and Boost; each later subsystem
# appends what it needs to FOLVANE_DEPS, and the pkg-config module names to
# FOLVANE_PC_REQUIRES_PRIVATE (folvane.pc, for static linking).

# ICU: code-page converters for text encodings.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
list(APPEND FOLVANE_DEPS PkgConfig::ICU)
list(APPEND FOLVANE_PC_REQUIRES_PRIVATE icu-uc icu-i18n)

# FreeType reads font files; fontconfig finds installed fonts by family
# name, opened on first use (resources/fonts/fontconfig_api.cpp) like
# HarfBuzz below: only its headers are needed here.
pkg_check_modules(FONTS REQUIRED IMPORTED_TARGET freetype2)
list(APPEND FOLVANE_DEPS PkgConfig::FONTS)
list(APPEND FOLVANE_PC_REQUIRES_PRIVATE freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_include_directories(folvane_obj SYSTEM PUBLIC ${FONTCONFIG_INCLUDE_DIRS})

# HarfBuzz: its subsetter cuts font programs down to the glyphs a document
# shows (and shapes text). Only its headers are used at build time: the
# libraries are opened with dlopen when a document first shapes text or
# subsets an OpenType font (resources/fonts/harfbuzz_api.cpp), so that a
# process that does neither never loads them (nor GLib and graphite2,
# which they link).
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset)
target_include_directories(folvane_obj SYSTEM PUBLIC ${HARFBUZZ_INCLUDE_DIRS})
list(APPEND FOLVANE_DEPS ${CMAKE_DL_LIBS})

# Nettle: MD5 (file identifier, security handler, typeface fingerprints),
# RC4 and AES-128 (the standard security handler). The secure random bytes
# come from the kernel (getrandom): nothing loads or starts a crypto
# library of its own for a document that encrypts nothing.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
list(APPEND FOLVANE_DEPS PkgConfig::NETTLE)
list(APPEND FOLVANE_PC_REQUIRES_PRIVATE nettle)

# libdeflate compresses a stream staged whole in memory in one call; ISA-L's
# igzip compresses large streams piece by piece (doc.compression). ISA-L,
# like HarfBuzz, is opened on first use (foundation/isal_stream_output.cpp):
# only its headers are needed here.
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
list(APPEND FOLVANE_DEPS PkgConfig::DEFLATE)
list(APPEND FOLVANE_PC_REQUIRES_PRIVATE libdeflate)
pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
target_include_directories(folvane_obj SYSTEM PUBLIC ${ISAL_INCLUDE_DIRS})

# libpng decodes PNG images.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
list(APPEND FOLVANE_DEPS PkgConfig::PNG)
list(APPEND FOLVANE_PC_REQUIRES_PRIVATE libpng)

# libhyphen breaks words where a language's hyphenation dictionary allows
# (the paragraph layout); the dictionaries (hyphen-*) are found at run time
# in /usr/share/hyphen. It has no pkg-config module.
find_path(HYPHEN_INCLUDE_DIR hyphen.h REQUIRED)
find_library(HYPHEN_LIBRARY hyphen REQUIRED)
list(APPEND FOLVANE_DEPS ${HYPHEN_LIBRARY})
include_directories(SYSTEM ${HYPHEN_INCLUDE_DIR})
