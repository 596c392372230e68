# Libraries found on the system beyond zlib and Boost; each later subsystem
# appends what it needs to FOLVANE_DEPS.

# ICU: code-page converters for text encodings.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
list(APPEND FOLVANE_DEPS PkgConfig::ICU)

# FreeType reads font files; fontconfig finds installed fonts by family name.
pkg_check_modules(FONTS REQUIRED IMPORTED_TARGET freetype2 fontconfig)
list(APPEND FOLVANE_DEPS PkgConfig::FONTS)

# libpng decodes PNG images.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
list(APPEND FOLVANE_DEPS PkgConfig::PNG)
