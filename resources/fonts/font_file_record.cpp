/*
 * Builds records for the sources a face can be opened from and turns them into FreeType open
 * arguments. The factories fill in a kind, a size and either a path or a stream record; open_args
 * then lends pointers into the record without copying. The record must therefore outlive the face
 * opened from it.
 */
#include "resources/fonts/font_file_record.h"

#include "foundation/messages.h"
#include "foundation/stream_helpers.h"

#include <cstring>

namespace kest {
namespace resources {

std::unique_ptr<FontFileRecord> FontFileRecord::from_path(const std::string& path)
{
    if (!kstd::file_exists(path) || kstd::is_directory(path))
        throw exception_io_error(msg_font_file_not_found()) << errinfo_io_object(path);
    std::unique_ptr<FontFileRecord> r(new FontFileRecord);
    r->kind_ = source_path;
    r->path_ = path;
    r->size_ = kstd::file_size(path);
    return r;
}

std::unique_ptr<FontFileRecord> FontFileRecord::from_stream(stream_ptr stream, long face_index,
                                                            const std::string& name)
{
    if (!stream)
        throw exception_internal_error(msg_internal_error());
    std::unique_ptr<FontFileRecord> r(new FontFileRecord);
    r->kind_ = source_stream;
    // The size is read before the move, which leaves the parameter null.
    r->size_ = stream->size;
    r->stream_ = std::move(stream);
    r->face_index_ = face_index;
    r->name_ = name;
    return r;
}

std::unique_ptr<FontFileRecord> FontFileRecord::from_memory(const void* data, std::size_t size)
{
    std::unique_ptr<FontFileRecord> r(new FontFileRecord);
    r->kind_ = source_stream;
    // Empty input never touches data, so a null pointer with size 0 is accepted.
    if (size)
        r->memory_.assign(static_cast<const unsigned char*>(data),
                          static_cast<const unsigned char*>(data) + size);
    r->stream_.reset(new FT_StreamRec);
    // Zeroing leaves the read and close functions null, so the destructor has nothing to close
    // here and the bytes are freed with memory_.
    std::memset(r->stream_.get(), 0, sizeof(FT_StreamRec));
    // A record without a read function is a memory stream to FreeType.
    r->stream_->base = r->memory_.empty() ? nullptr : r->memory_.data();
    r->stream_->size = static_cast<unsigned long>(size);
    r->size_ = size;
    return r;
}

FontFileRecord::~FontFileRecord()
{
    // FreeType closes the stream of a face it opened (FT_Done_Face, or a
    // failed FT_Open_Face); a record it never saw is closed here.
    if (stream_ && stream_->close && stream_->descriptor.pointer)
        stream_->close(stream_.get());
}

// A record has exactly one source, so any index but 0 is a caller's error and raises an internal
// error.
void FontFileRecord::check(int index) const
{
    if (index != 0)
        throw exception_internal_error(msg_internal_error());
}

FontFileRecord::source_kind FontFileRecord::kind(int index) const
{
    check(index);
    return kind_;
}

const std::string& FontFileRecord::path(int index) const
{
    check(index);
    return path_;
}

FT_StreamRec* FontFileRecord::stream(int index) const
{
    check(index);
    return stream_.get();
}

std::uint64_t FontFileRecord::data_size(int index) const
{
    check(index);
    return size_;
}

FT_Open_Args FontFileRecord::open_args(int index) const
{
    check(index);
    FT_Open_Args args;
    // FreeType reads the fields its flags select; the rest stay zero.
    std::memset(&args, 0, sizeof args);
    if (kind_ == source_path) {
        args.flags = FT_OPEN_PATHNAME;
        // The cast is needed because FreeType declares the path as non-const. The pointer stays
        // valid as long as path_ is unchanged.
        args.pathname = const_cast<FT_String*>(path_.c_str());
    } else {
        args.flags = FT_OPEN_STREAM;
        args.stream = stream_.get();
    }
    return args;
}

}  // namespace resources
}  // namespace kest
