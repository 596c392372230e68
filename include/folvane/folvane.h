// Folvane: writes PDF documents from a program's drawing calls.
// The one header to include.
#ifndef FOLVANE_FOLVANE_H
#define FOLVANE_FOLVANE_H

#include <folvane/api.h>
#include <folvane/c_api.h>
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/exception.h>
#include <folvane/font.h>
#include <folvane/image.h>
#include <folvane/image_box.h>
#include <folvane/outline.h>
#include <folvane/paragraph.h>
#include <folvane/profile.h>
#include <folvane/refcounted.h>
#include <folvane/stream_out.h>
#include <folvane/table.h>
#include <folvane/version.h>
#include <folvane/warning_handler.h>

#endif
