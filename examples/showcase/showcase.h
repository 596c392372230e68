// The showcase: one document that shows what the library can do, a file
// for each group of pages. Every capability added to the library adds its
// pages here: a function in a file of its own, called from main.cpp.
#ifndef FOLVANE_EXAMPLES_SHOWCASE_H
#define FOLVANE_EXAMPLES_SHOWCASE_H

#include <folvane/folvane.h>

namespace showcase {

const double pi = 3.14159265358979323846;

// A page of vector art: shapes and alpha, arcs, clipping, line styles,
// transformations, curves.
void vector_art_page(kest::IDocument& doc);

// A page of color spaces, gradients, shadings and patterns.
void color_page(kest::IDocument& doc);

// The standard fonts; scripts, kerning and the text state.
void text_pages(kest::IDocument& doc);

// A face of a TrueType collection, kerning in a code page, a Lab color.
void font_collection_page(kest::IDocument& doc);

}  // namespace showcase

#endif
