// BlockTag: the structure element that a layout opens around a block it
// sets (a paragraph, a table cell) in a tagged document. A block that a box
// leaves unfinished keeps its element open, so that the next box, on the
// next page too, continues the same element. Untagged documents and an
// empty role get no element.
#ifndef FOLVANE_PDF_LAYOUT_LAYOUT_TAGGING_H
#define FOLVANE_PDF_LAYOUT_LAYOUT_TAGGING_H

#include <folvane/canvas.h>

#include <string>

namespace kest {
namespace pdf {

class DocWriterImpl;

class BlockTag {
public:
    // role: the standard or mapped role (null or "": none); options as
    // ICanvas::tag_open takes them.
    BlockTag(DocWriterImpl& doc, const char* role, const char* options = nullptr);

    // Opens the element unless it is open still.
    void begin(ICanvas& canvas)
    {
        if (enabled_ && !open_) {
            canvas.tag_open(role_.c_str(), options_.c_str());
            open_ = true;
        }
    }
    // Closes it: the block is complete.
    void end(ICanvas& canvas)
    {
        if (open_) {
            canvas.tag_close();
            open_ = false;
        }
    }
    bool open() const { return open_; }
    bool enabled() const { return enabled_; }

private:
    std::string role_;
    std::string options_;
    bool enabled_;
    bool open_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
