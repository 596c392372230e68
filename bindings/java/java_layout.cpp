// The paragraph and table layouts and images in boxes for Java: native
// methods of com.folvane.folvaneJNI written by hand (declared in layout.i),
// called by the Java classes ParagraphLayout and TableLayout. Offsets into a
// String are given to Java in UTF-16 units, converted from the UTF-8 bytes
// the layout counts, and taken back (a table row's resume point) the other
// way.
#include <folvane/folvane.h>
#include <folvane/image_box.h>
#include <folvane/paragraph.h>
#include <folvane/table.h>

#include <jni.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bindings/java/java_args.h"
#include "bindings/java/java_exceptions.h"
#include "foundation/messages.h"
#include "foundation/warnings.h"

#include <cstring>

namespace {

// A paragraph layout (which copies what its style points to).
struct LayoutHolder {
    std::unique_ptr<kest::IParagraphLayout> layout;
};

// UTF-16 units of the first bytes of UTF-8 text as StringArg encodes it: a
// four-byte sequence is a surrogate pair, every other sequence one unit.
jlong utf16_units(const char* text, std::size_t bytes)
{
    jlong units = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}


// A table layout with the fonts and strings its styles point to.
struct TableHolder {
    std::unique_ptr<kest::ITableLayout> layout;
    unsigned columns = 0;
};

// A paragraph style read from its Java arrays, with the storage it points
// to; false when a Java exception was raised.
struct StyleArgs {
    std::vector<kest::IFont*> fonts;
    std::string language;
    std::string role;
    bool has_role = false;
    double n[7] = {};
    jint k[4] = {};

    bool read(JNIEnv* env, jlongArray font_array, jdoubleArray numbers, jintArray ints,
              jstring language_string, jstring role_string)
    {
        if (!font_array || !numbers || !ints) {
            kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
            return false;
        }
        if (env->GetArrayLength(numbers) != 7 || env->GetArrayLength(ints) != 4) {
            kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad style arrays");
            return false;
        }
        jsize count = env->GetArrayLength(font_array);
        std::vector<jlong> ptrs(static_cast<std::size_t>(count));
        env->GetLongArrayRegion(font_array, 0, count, ptrs.data());
        for (jlong p : ptrs)
            fonts.push_back(reinterpret_cast<kest::IFont*>(p));
        env->GetDoubleArrayRegion(numbers, 0, 7, n);
        env->GetIntArrayRegion(ints, 0, 4, k);
        kest::java::StringArg language_arg, role_arg;
        if (!language_arg.acquire(env, language_string) || !role_arg.acquire(env, role_string))
            return false;
        if (language_arg.c_str())
            language = language_arg.c_str();
        has_role = role_arg.c_str() != nullptr;
        if (has_role)
            role = role_arg.c_str();
        return true;
    }

    // Throws "Invalid argument." for enumerations out of range.
    kest::ParagraphStyle style() const
    {
        if (k[0] < kest::align_left || k[0] > kest::align_end || k[1] < kest::paragraph_auto ||
            k[1] > kest::paragraph_rtl || k[2] < kest::line_breaking_greedy ||
            k[2] > kest::line_breaking_total_fit)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        kest::ParagraphStyle style;
        style.fonts = fonts.data();
        style.font_count = static_cast<unsigned>(fonts.size());
        style.line_height = n[0];
        style.paragraph_spacing = n[1];
        style.first_line_indent = n[2];
        style.padding_top = n[3];
        style.padding_right = n[4];
        style.padding_bottom = n[5];
        style.padding_left = n[6];
        style.align = static_cast<kest::paragraph_align>(k[0]);
        style.direction = static_cast<kest::paragraph_direction>(k[1]);
        style.line_breaking = static_cast<kest::paragraph_line_breaking>(k[2]);
        style.find_installed_fonts = k[3] != 0;
        style.hyphenation_language = language.empty() ? nullptr : language.c_str();
        style.role = has_role ? role.c_str() : nullptr;
        return style;
    }
};

// Values per cell of TableCell rows, as TableLayout.Rows puts them: fill,
// column span, row span, image height, the fill colour (set, red, green,
// blue), then each border (width, colour set, red, green, blue) top, right,
// bottom, left.
const jsize k_cell_values = 28;

// A colour from the wire: unset unless its flag says set. A set colour
// whose red is negative (which the layout takes for unset) is given as
// NaN, which the layout refuses like any component outside [0, 1].
kest::TableColor wire_color(const jdouble* v)
{
    kest::TableColor c;
    if (v[0] == 0)
        return c;
    c.red = v[1] < 0 ? std::numeric_limits<double>::quiet_NaN() : v[1];
    c.green = v[2];
    c.blue = v[3];
    return c;
}

// Rows of Java String[][] as the layout's rows, with the cells' other
// values from parallel arrays (each null, or with a null row: the
// defaults): numbers (k_cell_values per cell), images (IImage addresses)
// and their alternative texts. A null row or cell is empty; false when a
// Java exception was raised.
struct RowsArg {
    // The texts and alternative texts; a deque, so that they stay where
    // the cells point.
    std::deque<std::string> strings;
    std::vector<std::vector<kest::TableCell>> cells;
    std::vector<kest::TableRow> rows;
    // A value the layout's types cannot hold (a negative span): refused
    // as "Invalid argument." by the call.
    bool invalid = false;

    bool read(JNIEnv* env, jobjectArray array, jobjectArray number_array,
              jobjectArray image_array, jobjectArray alt_array)
    {
        if (!array)
            return true;
        jsize count = env->GetArrayLength(array);
        for (jobjectArray a : {number_array, image_array, alt_array})
            if (a && env->GetArrayLength(a) != count)
                return bad_arrays(env);
        cells.resize(static_cast<std::size_t>(count));
        for (jsize r = 0; r < count; ++r) {
            auto row = static_cast<jobjectArray>(env->GetObjectArrayElement(array, r));
            if (env->ExceptionCheck())
                return false;
            jsize n = row ? env->GetArrayLength(row) : 0;
            std::vector<kest::TableCell>& out = cells[static_cast<std::size_t>(r)];
            out.resize(static_cast<std::size_t>(n));
            bool ok = read_strings(env, row, n, out, &kest::TableCell::begin) &&
                      read_numbers(env, number_array, r, out) &&
                      read_images(env, image_array, r, out) &&
                      read_alts(env, alt_array, r, out);
            if (row)
                env->DeleteLocalRef(row);
            if (!ok)
                return false;
        }
        for (auto& row : cells)
            rows.push_back(kest::TableRow{row.empty() ? nullptr : row.data(),
                                          static_cast<unsigned>(row.size())});
        return true;
    }
    const kest::TableRow* data() const { return rows.empty() ? nullptr : rows.data(); }
    unsigned count() const { return static_cast<unsigned>(rows.size()); }

private:
    static bool bad_arrays(JNIEnv* env)
    {
        kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad table arrays");
        return false;
    }

    // The Strings of row (n of them) as the cells' texts (field begin, with
    // end) or alternative texts (field image_alt).
    bool read_strings(JNIEnv* env, jobjectArray row, jsize n, std::vector<kest::TableCell>& out,
                      const char* kest::TableCell::*field)
    {
        for (jsize c = 0; c < n; ++c) {
            auto cell = static_cast<jstring>(env->GetObjectArrayElement(row, c));
            if (env->ExceptionCheck())
                return false;
            kest::java::StringArg arg;
            bool ok = arg.acquire(env, cell);
            if (cell)
                env->DeleteLocalRef(cell);
            if (!ok)
                return false;
            if (!arg.c_str())
                continue;
            const std::string& t = strings.emplace_back(arg.c_str());
            kest::TableCell& to = out[static_cast<std::size_t>(c)];
            to.*field = t.c_str();
            if (field == &kest::TableCell::begin)
                to.end = t.data() + t.size();
        }
        return true;
    }

    // Row r of an array of arrays, checked to hold n values (a null row
    // is none); false when a Java exception was raised.
    template <class JArray>
    static bool row_of(JNIEnv* env, jobjectArray array, jsize r, jsize n, JArray& row)
    {
        row = nullptr;
        if (!array)
            return true;
        row = static_cast<JArray>(env->GetObjectArrayElement(array, r));
        if (env->ExceptionCheck())
            return false;
        if (row && env->GetArrayLength(row) != n) {
            env->DeleteLocalRef(row);
            row = nullptr;
            return bad_arrays(env);
        }
        return true;
    }

    bool read_numbers(JNIEnv* env, jobjectArray array, jsize r, std::vector<kest::TableCell>& out)
    {
        const jsize n = static_cast<jsize>(out.size());
        jdoubleArray row;
        if (!row_of(env, array, r, n * k_cell_values, row))
            return false;
        if (!row)
            return true;
        std::vector<jdouble> v(out.size() * k_cell_values);
        env->GetDoubleArrayRegion(row, 0, n * k_cell_values, v.data());
        env->DeleteLocalRef(row);
        for (std::size_t c = 0; c < out.size(); ++c) {
            const jdouble* p = v.data() + c * k_cell_values;
            kest::TableCell& cell = out[c];
            cell.fill = p[0];
            // Spans are Java ints.
            invalid = invalid || p[1] < 0 || p[2] < 0;
            cell.column_span = p[1] < 0 ? 1 : static_cast<unsigned>(p[1]);
            cell.row_span = p[2] < 0 ? 1 : static_cast<unsigned>(p[2]);
            cell.image_height = p[3];
            cell.fill_color = wire_color(p + 4);
            kest::TableBorder* sides[4] = {&cell.border_top, &cell.border_right,
                                           &cell.border_bottom, &cell.border_left};
            for (int i = 0; i < 4; ++i) {
                sides[i]->width = p[8 + 5 * i];
                sides[i]->color = wire_color(p + 9 + 5 * i);
            }
        }
        return true;
    }

    static bool read_images(JNIEnv* env, jobjectArray array, jsize r,
                            std::vector<kest::TableCell>& out)
    {
        const jsize n = static_cast<jsize>(out.size());
        jlongArray row;
        if (!row_of(env, array, r, n, row))
            return false;
        if (!row)
            return true;
        std::vector<jlong> v(out.size());
        env->GetLongArrayRegion(row, 0, n, v.data());
        env->DeleteLocalRef(row);
        for (std::size_t c = 0; c < out.size(); ++c)
            out[c].image = reinterpret_cast<kest::IImage*>(v[c]);
        return true;
    }

    bool read_alts(JNIEnv* env, jobjectArray array, jsize r, std::vector<kest::TableCell>& out)
    {
        jobjectArray row;
        if (!row_of(env, array, r, static_cast<jsize>(out.size()), row))
            return false;
        if (!row)
            return true;
        bool ok = read_strings(env, row, static_cast<jsize>(out.size()), out,
                               &kest::TableCell::image_alt);
        env->DeleteLocalRef(row);
        return ok;
    }
};

// Resume offsets in UTF-16 units into the cells of row as the layout's
// UTF-8 bytes; throws the layout's mismatch error for a count other than
// the row's cells, an offset that is negative, past its cell's text or
// inside a surrogate pair.
std::vector<std::size_t> resume_bytes(const std::vector<jint>& units, const RowsArg& rows)
{
    std::vector<std::size_t> bytes(units.size());
    if (units.empty())
        return bytes;
    if (rows.cells.empty() || rows.cells[0].size() != units.size())
        throw kest::exception_invalid_value(kest::msg_table_resume_mismatch());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const kest::TableCell& c = rows.cells[0][i];
        const std::size_t length = c.begin ? static_cast<std::size_t>(c.end - c.begin) : 0;
        std::size_t at = 0;
        jint seen = 0;
        while (seen < units[i] && at < length) {
            unsigned char lead = static_cast<unsigned char>(c.begin[at]);
            seen += lead >= 0xF0 ? 2 : 1;
            do
                ++at;
            while (at < length && (static_cast<unsigned char>(c.begin[at]) & 0xC0) == 0x80);
        }
        if (units[i] < 0 || seen != units[i])
            throw kest::exception_invalid_value(kest::msg_table_resume_mismatch());
        bytes[i] = at;
    }
    return bytes;
}

// Byte offsets into UTF-8 text as UTF-16 units, in one walk over the text
// up to the largest of them.
std::vector<jlong> utf16_offsets(const char* text, const std::vector<std::size_t>& bytes)
{
    std::vector<std::size_t> order(bytes);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<jlong> units_at(order.size());
    std::size_t done = 0;
    jlong units = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        units += utf16_units(text + done, order[i] - done);
        done = order[i];
        units_at[i] = units;
    }
    std::vector<jlong> out(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = units_at[static_cast<std::size_t>(
            std::lower_bound(order.begin(), order.end(), bytes[i]) - order.begin())];
    return out;
}

// A Java String as the layout's text, [begin(), end()); false when a Java
// exception was raised.
struct TextArg {
    kest::java::StringArg arg;

    bool acquire(JNIEnv* env, jstring text) { return arg.acquire(env, text); }
    const char* begin() const { return arg.c_str(); }
    const char* end() const { return arg.c_str() + std::strlen(arg.c_str()); }
};

// What a layout's table entry points get: the layout and its rows, each
// set as texts, cell numbers, images and alternative texts.
bool read_table_args(JNIEnv* env, TableHolder* holder, RowsArg& header_rows, RowsArg& body_rows,
                     jobjectArray header, jobjectArray header_cells, jobjectArray header_images,
                     jobjectArray header_alts, jobjectArray rows, jobjectArray row_cells,
                     jobjectArray row_images, jobjectArray row_alts)
{
    if (!holder) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return false;
    }
    return header_rows.read(env, header, header_cells, header_images, header_alts) &&
           body_rows.read(env, rows, row_cells, row_images, row_alts);
}

// Refuses, under the guard, what the binding found while reading the rows:
// a canvas or an image of another document, or a negative span.
void check_table_args(bool foreign, const RowsArg& header_rows, const RowsArg& body_rows)
{
    if (foreign || header_rows.invalid || body_rows.invalid)
        throw kest::exception_invalid_value(kest::msg_invalid_argument());
}

}  // namespace

extern "C" {

// fonts: IFont addresses; numbers: line height, paragraph spacing, first
// line indent, padding top, right, bottom, left; ints: align, direction,
// line breaking, find installed fonts (0 or 1).
JNIEXPORT jlong JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1create(
    JNIEnv* env, jclass, jlong document, jlongArray fonts, jdoubleArray numbers, jintArray ints,
    jstring language, jstring role)
{
    auto* holder = reinterpret_cast<boost::intrusive_ptr<kest::IDocument>*>(document);
    if (!holder || !*holder) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    StyleArgs args;
    if (!args.read(env, fonts, numbers, ints, language, role))
        return 0;
    auto result = std::make_unique<LayoutHolder>();
    bool ok = kest::java::guarded(env, [&] {
        result->layout = kest::create_paragraph_layout(**holder, args.style());
    });
    if (!ok)
        return 0;
    return reinterpret_cast<jlong>(result.release());
}

JNIEXPORT void JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1delete(JNIEnv*, jclass,
                                                                             jlong layout)
{
    delete reinterpret_cast<LayoutHolder*>(layout);
}

// Lays out text from UTF-16 unit start on; out receives consumed (in units
// from start), lines, height and complete (0 or 1). canvas 0: fit only;
// foreign: a canvas of another document, refused.
JNIEXPORT void JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1draw(
    JNIEnv* env, jclass, jlong layout, jlong canvas, jboolean foreign, jdouble x, jdouble top, jdouble width,
    jdouble height, jstring text, jdoubleArray out)
{
    auto* holder = reinterpret_cast<LayoutHolder*>(layout);
    if (!holder || !text || !out) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return;
    }
    TextArg text_arg;
    if (!text_arg.acquire(env, text))
        return;
    const char* begin = text_arg.begin();
    const char* end = text_arg.end();
    kest::ParagraphFit fit;
    bool ok = kest::java::guarded(env, [&] {
        if (foreign)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        if (canvas)
            fit = holder->layout->draw(*reinterpret_cast<kest::ICanvas*>(canvas), x, top, width,
                                       height, begin, end);
        else
            fit = holder->layout->fit(width, height, begin, end);
    });
    if (!ok)
        return;
    jdouble values[4] = {static_cast<jdouble>(utf16_units(begin, fit.consumed)),
                         static_cast<jdouble>(fit.lines), fit.height, fit.complete ? 1.0 : 0.0};
    env->SetDoubleArrayRegion(out, 0, 4, values);
}

JNIEXPORT jdouble JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1width(JNIEnv* env, jclass,
                                                                               jlong layout,
                                                                               jstring text)
{
    auto* holder = reinterpret_cast<LayoutHolder*>(layout);
    TextArg text_arg;
    if (!holder || !text) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    if (!text_arg.acquire(env, text))
        return 0;
    double w = 0;
    kest::java::guarded(env, [&] { w = holder->layout->width(text_arg.begin(), text_arg.end()); });
    return w;
}

// Lays out text as draw does, without drawing; fit_out receives what draw
// gives. Returns {double[] x, y, begin, end (UTF-16 units), hyphen (0 or 1)
// of each piece, long[] the IFont address of each piece}, or null after
// raising.
JNIEXPORT jobjectArray JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1place(
    JNIEnv* env, jclass, jlong layout, jdouble x, jdouble top, jdouble width, jdouble height,
    jstring text, jdoubleArray fit_out)
{
    auto* holder = reinterpret_cast<LayoutHolder*>(layout);
    if (!holder || !text || !fit_out) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return nullptr;
    }
    TextArg text_arg;
    if (!text_arg.acquire(env, text))
        return nullptr;
    kest::ParagraphFit fit;
    std::vector<kest::ParagraphPiece> pieces;
    if (!kest::java::guarded(env, [&] {
            fit = holder->layout->place(x, top, width, height, text_arg.begin(), text_arg.end(),
                                        pieces);
        }))
        return nullptr;
    std::vector<std::size_t> bytes;
    bytes.reserve(2 * pieces.size() + 1);
    for (const kest::ParagraphPiece& p : pieces) {
        bytes.push_back(p.begin);
        bytes.push_back(p.end);
    }
    bytes.push_back(fit.consumed);
    const std::vector<jlong> units = utf16_offsets(text_arg.begin(), bytes);
    const jsize n = static_cast<jsize>(pieces.size());
    std::vector<jdouble> numbers(5 * pieces.size());
    std::vector<jlong> fonts(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const kest::ParagraphPiece& p = pieces[i];
        const jdouble piece[5] = {p.x, p.y, static_cast<jdouble>(units[2 * i]),
                                  static_cast<jdouble>(units[2 * i + 1]), p.hyphen ? 1.0 : 0.0};
        std::copy(piece, piece + 5, numbers.begin() + static_cast<std::ptrdiff_t>(5 * i));
        fonts[i] = reinterpret_cast<jlong>(p.font);
    }
    jdoubleArray number_array = env->NewDoubleArray(5 * n);
    jlongArray font_array = number_array ? env->NewLongArray(n) : nullptr;
    jclass object = font_array ? env->FindClass("java/lang/Object") : nullptr;
    jobjectArray result = object ? env->NewObjectArray(2, object, nullptr) : nullptr;
    if (!result)
        return nullptr;  // OutOfMemoryError raised
    if (n > 0) {
        env->SetDoubleArrayRegion(number_array, 0, 5 * n, numbers.data());
        env->SetLongArrayRegion(font_array, 0, n, fonts.data());
    }
    env->SetObjectArrayElement(result, 0, number_array);
    env->SetObjectArrayElement(result, 1, font_array);
    jdouble values[4] = {static_cast<jdouble>(units.back()), static_cast<jdouble>(fit.lines),
                         fit.height, fit.complete ? 1.0 : 0.0};
    env->SetDoubleArrayRegion(fit_out, 0, 4, values);
    return result;
}

// Shows text as one line at baseline (x, y) on canvas; returns its width.
// foreign: a canvas of another document, refused.
JNIEXPORT jdouble JNICALL Java_com_folvane_folvaneJNI_paragraph_1layout_1line(
    JNIEnv* env, jclass, jlong layout, jlong canvas, jboolean foreign, jdouble x, jdouble y,
    jstring text)
{
    auto* holder = reinterpret_cast<LayoutHolder*>(layout);
    if (!holder || !canvas || !text) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    TextArg text_arg;
    if (!text_arg.acquire(env, text))
        return 0;
    double w = 0;
    kest::java::guarded(env, [&] {
        if (foreign)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        w = holder->layout->line(*reinterpret_cast<kest::ICanvas*>(canvas), x, y,
                                 text_arg.begin(), text_arg.end());
    });
    return w;
}

JNIEXPORT void JNICALL Java_com_folvane_folvaneJNI_draw_1image_1in_1box(
    JNIEnv* env, jclass, jlong canvas, jlong image, jdouble x, jdouble y, jdouble width,
    jdouble height, jint mode, jdouble align_x, jdouble align_y)
{
    if (!canvas) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null canvas");
        return;
    }
    kest::java::guarded(env, [&] {
        if (mode != kest::image_box_fit && mode != kest::image_box_fill)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        kest::draw_image_in_box(*reinterpret_cast<kest::ICanvas*>(canvas),
                                reinterpret_cast<kest::IImage*>(image), x, y, width, height,
                                static_cast<kest::image_box_mode>(mode), align_x, align_y);
    });
}

// columns: kinds, widths, aligns and decimal separators (0: not decimal);
// numbers: padding top, right, bottom, left, row rule, column rule, frame,
// header rule, header fill, stripe fill, then the colours (set, red, green,
// blue) of the row rules, column rules, frame, header rule, header fill and
// stripes; continued: the split rows' marker. Header arrays null: the
// body's.
JNIEXPORT jlong JNICALL Java_com_folvane_folvaneJNI_table_1layout_1create(
    JNIEnv* env, jclass, jlong document, jintArray kinds, jdoubleArray widths, jintArray aligns,
    jintArray separators, jdoubleArray numbers, jboolean split_rows, jstring continued,
    jlongArray fonts, jdoubleArray style_numbers,
    jintArray style_ints, jstring language, jstring role, jlongArray header_fonts,
    jdoubleArray header_numbers, jintArray header_ints, jstring header_language,
    jstring header_role)
{
    auto* holder = reinterpret_cast<boost::intrusive_ptr<kest::IDocument>*>(document);
    if (!holder || !*holder || !kinds || !widths || !aligns || !separators || !numbers) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    jsize count = env->GetArrayLength(kinds);
    if (env->GetArrayLength(widths) != count || env->GetArrayLength(aligns) != count ||
        env->GetArrayLength(separators) != count || env->GetArrayLength(numbers) != 34) {
        kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad table arrays");
        return 0;
    }
    std::vector<jint> k(static_cast<std::size_t>(count)), a(k.size()), d(k.size());
    std::vector<jdouble> w(k.size());
    env->GetIntArrayRegion(kinds, 0, count, k.data());
    env->GetIntArrayRegion(aligns, 0, count, a.data());
    env->GetIntArrayRegion(separators, 0, count, d.data());
    env->GetDoubleArrayRegion(widths, 0, count, w.data());
    double t[34];
    env->GetDoubleArrayRegion(numbers, 0, 34, t);
    kest::java::StringArg continued_arg;
    if (!continued_arg.acquire(env, continued))
        return 0;
    StyleArgs body, header;
    if (!body.read(env, fonts, style_numbers, style_ints, language, role))
        return 0;
    bool has_header = header_fonts != nullptr;
    if (has_header &&
        !header.read(env, header_fonts, header_numbers, header_ints, header_language, header_role))
        return 0;
    auto result = std::make_unique<TableHolder>();
    bool ok = kest::java::guarded(env, [&] {
        std::vector<kest::TableColumn> columns(k.size());
        for (std::size_t i = 0; i < k.size(); ++i) {
            if (k[i] < kest::column_fixed || k[i] > kest::column_content || a[i] < kest::align_left ||
                a[i] > kest::align_end || d[i] < 0 || d[i] > 0x7f)
                throw kest::exception_invalid_value(kest::msg_invalid_argument());
            columns[i].kind = static_cast<kest::table_column_width>(k[i]);
            columns[i].width = w[i];
            columns[i].align = static_cast<kest::paragraph_align>(a[i]);
            columns[i].decimal = d[i] != 0;
            if (d[i])
                columns[i].decimal_separator = static_cast<char>(d[i]);
        }
        kest::TableStyle style;
        style.columns = columns.empty() ? nullptr : columns.data();
        style.column_count = static_cast<unsigned>(columns.size());
        style.text = body.style();
        kest::ParagraphStyle header_style;
        if (has_header) {
            header_style = header.style();
            style.header_text = &header_style;
        }
        style.padding_top = t[0];
        style.padding_right = t[1];
        style.padding_bottom = t[2];
        style.padding_left = t[3];
        style.row_rule = t[4];
        style.column_rule = t[5];
        style.frame = t[6];
        style.header_rule = t[7];
        style.header_fill = t[8];
        style.stripe_fill = t[9];
        kest::TableColor* colors[6] = {&style.row_rule_color,    &style.column_rule_color,
                                       &style.frame_color,       &style.header_rule_color,
                                       &style.header_fill_color, &style.stripe_fill_color};
        for (int i = 0; i < 6; ++i)
            *colors[i] = wire_color(t + 10 + 4 * i);
        style.split_rows = split_rows != 0;
        style.continued = continued_arg.c_str();
        result->layout = kest::create_table_layout(**holder, style);
        result->columns = style.column_count;
    });
    if (!ok)
        return 0;
    return reinterpret_cast<jlong>(result.release());
}

JNIEXPORT void JNICALL Java_com_folvane_folvaneJNI_table_1layout_1delete(JNIEnv*, jclass,
                                                                         jlong layout)
{
    delete reinterpret_cast<TableHolder*>(layout);
}

// Sets header and rows (each with its cells' numbers, images and
// alternative texts, or null), going on with a split row when resume (in
// UTF-16 units) is not null or empty; out receives rows set, height and
// complete (0 or 1). Returns the resume offsets of a split row in UTF-16
// units, or null. canvas 0: fit only; foreign: a canvas or an image of
// another document, refused.
JNIEXPORT jintArray JNICALL Java_com_folvane_folvaneJNI_table_1layout_1draw(
    JNIEnv* env, jclass, jlong layout, jlong canvas, jboolean foreign, jdouble x, jdouble top,
    jdouble width, jdouble height, jobjectArray header, jobjectArray header_cells,
    jobjectArray header_images, jobjectArray header_alts, jobjectArray rows,
    jobjectArray row_cells, jobjectArray row_images, jobjectArray row_alts, jintArray resume,
    jdoubleArray out)
{
    auto* holder = reinterpret_cast<TableHolder*>(layout);
    RowsArg header_rows, body_rows;
    if (!out) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return nullptr;
    }
    if (!read_table_args(env, holder, header_rows, body_rows, header, header_cells,
                         header_images, header_alts, rows, row_cells, row_images, row_alts))
        return nullptr;
    std::vector<jint> units(resume ? static_cast<std::size_t>(env->GetArrayLength(resume)) : 0);
    if (!units.empty())
        env->GetIntArrayRegion(resume, 0, static_cast<jsize>(units.size()), units.data());
    kest::TableFit fit;
    std::vector<jint> next;
    bool ok = kest::java::guarded(env, [&] {
        check_table_args(foreign, header_rows, body_rows);
        const std::vector<std::size_t> from = resume_bytes(units, body_rows);
        const std::size_t* at = from.empty() ? nullptr : from.data();
        const unsigned at_count = static_cast<unsigned>(from.size());
        if (canvas)
            fit = holder->layout->draw_from(*reinterpret_cast<kest::ICanvas*>(canvas), x, top,
                                            width, height, header_rows.data(),
                                            header_rows.count(), body_rows.data(),
                                            body_rows.count(), at, at_count);
        else
            fit = holder->layout->fit_from(width, height, header_rows.data(), header_rows.count(),
                                           body_rows.data(), body_rows.count(), at, at_count);
        // The layout's offsets are valid until its next call: converted now.
        if (fit.split) {
            const std::vector<kest::TableCell>& row = body_rows.cells.at(fit.rows);
            for (unsigned i = 0; i < fit.resume_count && i < row.size(); ++i)
                next.push_back(row[i].begin
                                   ? static_cast<jint>(utf16_units(row[i].begin, fit.resume[i]))
                                   : 0);
        }
    });
    if (!ok)
        return nullptr;
    jdouble values[3] = {static_cast<jdouble>(fit.rows), fit.height, fit.complete ? 1.0 : 0.0};
    env->SetDoubleArrayRegion(out, 0, 3, values);
    if (!fit.split)
        return nullptr;
    jintArray result = env->NewIntArray(static_cast<jsize>(next.size()));
    if (result && !next.empty())
        env->SetIntArrayRegion(result, 0, static_cast<jsize>(next.size()), next.data());
    return result;
}

// The columns' widths at this table width, as many as the layout has columns.
// foreign: an image of another document, refused.
JNIEXPORT jdoubleArray JNICALL Java_com_folvane_folvaneJNI_table_1layout_1column_1widths(
    JNIEnv* env, jclass, jlong layout, jdouble width, jboolean foreign, jobjectArray header,
    jobjectArray header_cells, jobjectArray header_images, jobjectArray header_alts,
    jobjectArray rows, jobjectArray row_cells, jobjectArray row_images, jobjectArray row_alts)
{
    auto* holder = reinterpret_cast<TableHolder*>(layout);
    RowsArg header_rows, body_rows;
    if (!read_table_args(env, holder, header_rows, body_rows, header, header_cells,
                         header_images, header_alts, rows, row_cells, row_images, row_alts))
        return nullptr;
    std::vector<double> widths(holder->columns);
    bool ok = kest::java::guarded(env, [&] {
        check_table_args(foreign, header_rows, body_rows);
        holder->layout->column_widths(width, header_rows.data(), header_rows.count(),
                                      body_rows.data(), body_rows.count(), widths.data());
    });
    if (!ok)
        return nullptr;
    jdoubleArray result = env->NewDoubleArray(static_cast<jsize>(widths.size()));
    if (result)
        env->SetDoubleArrayRegion(result, 0, static_cast<jsize>(widths.size()), widths.data());
    return result;
}

}  // extern "C"
