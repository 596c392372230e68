// FontFileRecord: the data of a FreeType face, held in memory the record
// owns. A font file is read whole when it is loaded and never again: a file
// that is cut, emptied or replaced afterwards (a package update of the
// installed fonts) changes nothing in the document, and no reader of the
// face can run past its data. The record is owned by its typeface.
#ifndef FOLVANE_RESOURCES_FONTS_FONT_FILE_RECORD_H
#define FOLVANE_RESOURCES_FONTS_FONT_FILE_RECORD_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace resources {

class FontFileRecord {
public:
    // The whole file at path (UTF-8), read now; face_index selects a face
    // of a font collection. Raises err_io_error "Font file not found." with
    // the path attached when nothing exists at path or it is not a regular
    // file (a directory, a FIFO, a device), "Cannot open file." and "Cannot
    // read from file." (with the system error) when it cannot be opened or
    // read, and err_invalid_input "Unknown font format." for a file of 4 GiB
    // or more, which no font offset can reach.
    static std::unique_ptr<FontFileRecord> from_path(const std::string& path,
                                                     long face_index = 0);
    // A copy of size bytes at data.
    static std::unique_ptr<FontFileRecord> from_memory(const void* data, std::size_t size);

    FontFileRecord(const FontFileRecord&) = delete;
    FontFileRecord& operator=(const FontFileRecord&) = delete;

    // Number of data sources (1).
    int source_count() const { return 1; }
    // The font data; null when it is empty.
    const unsigned char* data() const { return memory_.empty() ? nullptr : memory_.data(); }
    // The data size in bytes.
    std::uint64_t data_size(int index) const;
    // The arguments FT_Open_Face takes for the source; they refer to this
    // record.
    FT_Open_Args open_args(int index) const;
    // The face of a collection that the source stands for (0 unless a font
    // lookup chose another face of a collection file).
    long face_index() const { return face_index_; }
    // The file the data comes from, for messages (empty for data given in
    // memory).
    const std::string& name() const { return name_; }

private:
    FontFileRecord() = default;
    void check(int index) const;

    std::string name_;
    std::vector<unsigned char> memory_;
    long face_index_ = 0;
};

}  // namespace resources
}  // namespace kest

#endif
