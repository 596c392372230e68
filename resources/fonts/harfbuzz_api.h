// HarfBuzz and its subsetter, opened with dlopen on first use: only a
// document that shapes text or subsets an OpenType (CFF) font loads them,
// and libfolvane does not need them at start. The HarfBuzz headers give the
// types and the functions' signatures; every call goes through the tables
// below.
#ifndef FOLVANE_RESOURCES_FONTS_HARFBUZZ_API_H
#define FOLVANE_RESOURCES_FONTS_HARFBUZZ_API_H

#include <hb-subset.h>
#include <hb.h>

namespace kest {
namespace resources {

// The functions of libharfbuzz the library calls.
#define FOLVANE_HARFBUZZ_FUNCTIONS(X)                                                           \
    X(hb_blob_create) X(hb_blob_destroy) X(hb_blob_get_data) X(hb_blob_get_length)             \
    X(hb_buffer_add_utf32) X(hb_buffer_allocation_successful) X(hb_buffer_clear_contents)      \
    X(hb_buffer_create) X(hb_buffer_destroy) X(hb_buffer_get_glyph_infos)                      \
    X(hb_buffer_get_glyph_positions) X(hb_buffer_set_cluster_level) X(hb_buffer_set_direction) \
    X(hb_buffer_set_script) X(hb_face_create) X(hb_face_create_for_tables) X(hb_face_destroy)  \
    X(hb_face_get_glyph_count) X(hb_face_reference_table) X(hb_face_set_glyph_count)           \
    X(hb_face_set_upem) X(hb_font_create) X(hb_font_destroy) X(hb_set_add) X(hb_shape)         \
    X(hb_unicode_funcs_get_default) X(hb_unicode_script)

// The functions of libharfbuzz-subset the library calls.
#define FOLVANE_HARFBUZZ_SUBSET_FUNCTIONS(X)                                                \
    X(hb_subset_input_create_or_fail) X(hb_subset_input_destroy) X(hb_subset_input_glyph_set) \
    X(hb_subset_input_set) X(hb_subset_input_set_flags) X(hb_subset_or_fail)

#define FOLVANE_HARFBUZZ_POINTER(name) decltype(&::name) name;

struct HarfBuzzApi {
    FOLVANE_HARFBUZZ_FUNCTIONS(FOLVANE_HARFBUZZ_POINTER)
};

struct HarfBuzzSubsetApi {
    FOLVANE_HARFBUZZ_SUBSET_FUNCTIONS(FOLVANE_HARFBUZZ_POINTER)
};

#undef FOLVANE_HARFBUZZ_POINTER

// The functions of libharfbuzz.so.0, loaded by the first call in the
// process (once, whichever threads call at the same time). Raises
// err_operation_failed "The library %1% could not be loaded (Debian package
// %2%): %3%." naming libharfbuzz0b when it is missing or lacks a function;
// every later call raises the same.
const HarfBuzzApi& harfbuzz();

// The functions of libharfbuzz-subset.so.0, loaded as harfbuzz() loads its
// own (and loading libharfbuzz first); the error names libharfbuzz-subset0.
const HarfBuzzSubsetApi& harfbuzz_subset();

}  // namespace resources
}  // namespace kest

#endif
