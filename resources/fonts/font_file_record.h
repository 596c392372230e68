// FontFileRecord: where the data of a FreeType face comes from. A source is
// either a file named by its path or a FreeType stream record (a font
// installed on the system, or font data in memory). The record is owned by
// its typeface.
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
    enum source_kind { source_path, source_stream };

    // A stream record handed to from_stream. Its close function (if any)
    // must set descriptor.pointer to null: the record calls close itself
    // when FreeType never did, and only then.
    typedef std::unique_ptr<FT_StreamRec> stream_ptr;

    // A file source. Raises err_io_error "Font file not found." with the
    // path attached when nothing exists at path or it is a directory; the
    // errors of the file size query pass through.
    static std::unique_ptr<FontFileRecord> from_path(const std::string& path);
    // A stream source, taking ownership of the record; its data size is the
    // record's size. face_index selects a face of a font collection; name
    // (a file name, may be empty) is what messages call the data.
    static std::unique_ptr<FontFileRecord> from_stream(stream_ptr stream, long face_index = 0,
                                                       const std::string& name = std::string());
    // A stream source over a copy of size bytes at data.
    static std::unique_ptr<FontFileRecord> from_memory(const void* data, std::size_t size);

    ~FontFileRecord();
    FontFileRecord(const FontFileRecord&) = delete;
    FontFileRecord& operator=(const FontFileRecord&) = delete;

    // Number of data sources (1).
    int source_count() const { return 1; }
    source_kind kind(int index) const;
    // The path of a file source (UTF-8), empty for a stream source.
    const std::string& path(int index) const;
    // The stream record of a stream source, null for a file source.
    FT_StreamRec* stream(int index) const;
    // The data size in bytes.
    std::uint64_t data_size(int index) const;
    // The arguments FT_Open_Face takes for the source; they refer to this
    // record.
    FT_Open_Args open_args(int index) const;
    // The face of a collection that the source stands for (0 unless a font
    // lookup chose another face of a collection file).
    long face_index() const { return face_index_; }
    // The file the data comes from, for messages: the path of a file
    // source, the name given to a stream source (empty when none was).
    const std::string& name() const { return kind_ == source_path ? path_ : name_; }

private:
    FontFileRecord() = default;
    void check(int index) const;

    source_kind kind_ = source_path;
    std::string path_;
    std::string name_;
    stream_ptr stream_;
    std::vector<unsigned char> memory_;
    std::uint64_t size_ = 0;
    long face_index_ = 0;
};

}  // namespace resources
}  // namespace kest

#endif
