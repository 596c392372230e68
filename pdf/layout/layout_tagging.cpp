/*
 * Decides once, at construction, whether a block gets an element: it takes a structure tree and a
 * non-empty role.
 */
#include "pdf/layout/layout_tagging.h"

#include "pdf/document/doc_writer_impl.h"

namespace kest {
namespace pdf {

BlockTag::BlockTag(DocWriterImpl& doc, const char* role, const char* options)
    : role_(role ? role : ""),
      options_(options ? options : ""),
      enabled_(doc.struct_tree() && !role_.empty())
{
}

}  // namespace pdf
}  // namespace kest
