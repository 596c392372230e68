// A face of a TrueType collection (.ttc) as a font of its own. The faces of
// a collection share one file and, often, some of its tables; a PDF font
// program is one font (PDF Reference 5.8, FontFile2), so a face embedded
// whole is first taken out of its collection.
#ifndef FOLVANE_RESOURCES_SUBSET_COLLECTION_FACE_H
#define FOLVANE_RESOURCES_SUBSET_COLLECTION_FACE_H

#include "foundation/stream_interfaces.h"

#include <memory>

namespace kest {
namespace resources {

class ITypeface;

// Writes to output the single TrueType font made of every table that the
// directory of face face_index in input lists: the tables in order of their
// tags, each at a multiple of 4 bytes, with their checksums and head's
// checkSumAdjustment computed for the new file. The input is read by
// seeking and is not owned. Raises the errors of the TrueTypeReader
// constructor for damaged or foreign data, err_invalid_input "Cannot read
// TrueType font table." for a table that lies outside the data, and what
// the streams raise.
void extract_face(kstd::IStreamInput& input, long face_index, kstd::ISeqStreamOutput& output);

// Whether the font data of a typeface is a font collection.
bool is_collection(const ITypeface& face);

// The font program of a TrueType typeface embedded whole: its font data,
// or for a face of a collection that face alone (extract_face). A new
// stream owned by the caller; raises the errors of font_program and
// extract_face.
std::unique_ptr<kstd::IStreamInput> whole_font_program(const ITypeface& face);

}  // namespace resources
}  // namespace kest

#endif
