// The paragraph and table layouts and images in boxes for Java: native
// methods of com.folvane.folvaneJNI written by hand (declared in layout.i),
// called by the Java classes ParagraphLayout and TableLayout. Offsets into a
// String are given to Java in UTF-16 units, converted from the UTF-8 bytes
// the layout counts.
#include <folvane/folvane.h>
#include <folvane/image_box.h>
#include <folvane/paragraph.h>
#include <folvane/table.h>

#include <jni.h>

#include <algorithm>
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

// Runs f under the binding's guard: library exceptions as FolvaneException.
template <class F>
bool guarded(JNIEnv* env, F f)
{
    try {
        f();
        kest::kstd::set_release_after_failure(false);
        return true;
    } catch (const kest::exception& e) {
        kest::kstd::set_release_after_failure(true);
        kest::java::raise_library_exception(env, e);
    } catch (const std::exception& e) {
        kest::kstd::set_release_after_failure(true);
        kest::java::raise_folvane_exception(env, e.what());
    } catch (...) {
        kest::kstd::set_release_after_failure(true);
        kest::java::raise_unknown_exception(env);
    }
    return false;
}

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

// Rows of Java String[][] as the layout's rows, with the cells' fills from
// a parallel double[][] (null, or a null row: none): a null row or cell is
// empty; false when a Java exception was raised.
struct RowsArg {
    std::vector<std::string> texts;
    std::vector<std::vector<kest::TableCell>> cells;
    std::vector<kest::TableRow> rows;

    bool read(JNIEnv* env, jobjectArray array, jobjectArray fill_array)
    {
        if (!array)
            return true;
        jsize count = env->GetArrayLength(array);
        if (fill_array && env->GetArrayLength(fill_array) != count) {
            kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad table arrays");
            return false;
        }
        cells.resize(static_cast<std::size_t>(count));
        std::vector<std::vector<long>> index(static_cast<std::size_t>(count));
        for (jsize r = 0; r < count; ++r) {
            auto row = static_cast<jobjectArray>(env->GetObjectArrayElement(array, r));
            if (env->ExceptionCheck())
                return false;
            jsize n = row ? env->GetArrayLength(row) : 0;
            if (!read_fills(env, fill_array, r, n, cells[r]))
                return false;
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
                if (arg.c_str()) {
                    index[r].push_back(static_cast<long>(texts.size()));
                    texts.emplace_back(arg.c_str());
                } else {
                    index[r].push_back(-1);
                }
            }
            if (row)
                env->DeleteLocalRef(row);
        }
        // The strings no longer move: point the cells at them.
        for (std::size_t r = 0; r < index.size(); ++r) {
            for (std::size_t c = 0; c < index[r].size(); ++c) {
                if (index[r][c] < 0)
                    continue;
                const std::string& t = texts[static_cast<std::size_t>(index[r][c])];
                cells[r][c].begin = t.data();
                cells[r][c].end = t.data() + t.size();
            }
        }
        for (auto& row : cells)
            rows.push_back(kest::TableRow{row.empty() ? nullptr : row.data(),
                                          static_cast<unsigned>(row.size())});
        return true;
    }
    const kest::TableRow* data() const { return rows.empty() ? nullptr : rows.data(); }
    unsigned count() const { return static_cast<unsigned>(rows.size()); }

private:
    // Row r's n cells, empty, with their fills (none without a fill row,
    // which must otherwise have n values).
    static bool read_fills(JNIEnv* env, jobjectArray fill_array, jsize r, jsize n,
                           std::vector<kest::TableCell>& row)
    {
        row.resize(static_cast<std::size_t>(n));
        if (!fill_array)
            return true;
        auto fills = static_cast<jdoubleArray>(env->GetObjectArrayElement(fill_array, r));
        if (env->ExceptionCheck())
            return false;
        if (!fills)
            return true;
        bool fits = env->GetArrayLength(fills) == n;
        if (fits) {
            std::vector<jdouble> values(static_cast<std::size_t>(n));
            env->GetDoubleArrayRegion(fills, 0, n, values.data());
            for (jsize c = 0; c < n; ++c)
                row[c].fill = values[c];
        }
        env->DeleteLocalRef(fills);
        if (!fits)
            kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad table arrays");
        return fits;
    }
};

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

// What a layout's table entry points get: the layout and its rows.
bool read_table_args(JNIEnv* env, TableHolder* holder, RowsArg& header_rows, RowsArg& body_rows,
                     jobjectArray header, jobjectArray header_fills, jobjectArray rows,
                     jobjectArray row_fills)
{
    if (!holder) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return false;
    }
    return header_rows.read(env, header, header_fills) && body_rows.read(env, rows, row_fills);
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
    bool ok = guarded(env, [&] {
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
    bool ok = guarded(env, [&] {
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
    guarded(env, [&] { w = holder->layout->width(text_arg.begin(), text_arg.end()); });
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
    if (!guarded(env, [&] {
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
    guarded(env, [&] {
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
    guarded(env, [&] {
        if (mode != kest::image_box_fit && mode != kest::image_box_fill)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        kest::draw_image_in_box(*reinterpret_cast<kest::ICanvas*>(canvas),
                                reinterpret_cast<kest::IImage*>(image), x, y, width, height,
                                static_cast<kest::image_box_mode>(mode), align_x, align_y);
    });
}

// columns: kinds, widths, aligns and decimal separators (0: not decimal);
// numbers: padding top, right, bottom, left, row rule, column rule, frame,
// header rule, header fill, stripe fill. Header arrays null: the body's.
JNIEXPORT jlong JNICALL Java_com_folvane_folvaneJNI_table_1layout_1create(
    JNIEnv* env, jclass, jlong document, jintArray kinds, jdoubleArray widths, jintArray aligns,
    jintArray separators, jdoubleArray numbers, jlongArray fonts, jdoubleArray style_numbers,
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
        env->GetArrayLength(separators) != count || env->GetArrayLength(numbers) != 10) {
        kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad table arrays");
        return 0;
    }
    std::vector<jint> k(static_cast<std::size_t>(count)), a(k.size()), d(k.size());
    std::vector<jdouble> w(k.size());
    env->GetIntArrayRegion(kinds, 0, count, k.data());
    env->GetIntArrayRegion(aligns, 0, count, a.data());
    env->GetIntArrayRegion(separators, 0, count, d.data());
    env->GetDoubleArrayRegion(widths, 0, count, w.data());
    double t[10];
    env->GetDoubleArrayRegion(numbers, 0, 10, t);
    StyleArgs body, header;
    if (!body.read(env, fonts, style_numbers, style_ints, language, role))
        return 0;
    bool has_header = header_fonts != nullptr;
    if (has_header &&
        !header.read(env, header_fonts, header_numbers, header_ints, header_language, header_role))
        return 0;
    auto result = std::make_unique<TableHolder>();
    bool ok = guarded(env, [&] {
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

// Sets header and rows (each with its cells' fills, or null);
// out receives rows set, height and complete (0 or 1). canvas 0: fit only;
// foreign: a canvas of another document, refused.
JNIEXPORT void JNICALL Java_com_folvane_folvaneJNI_table_1layout_1draw(
    JNIEnv* env, jclass, jlong layout, jlong canvas, jboolean foreign, jdouble x, jdouble top,
    jdouble width, jdouble height, jobjectArray header, jobjectArray header_fills,
    jobjectArray rows, jobjectArray row_fills, jdoubleArray out)
{
    auto* holder = reinterpret_cast<TableHolder*>(layout);
    RowsArg header_rows, body_rows;
    if (!out) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return;
    }
    if (!read_table_args(env, holder, header_rows, body_rows, header, header_fills, rows,
                         row_fills))
        return;
    kest::TableFit fit;
    bool ok = guarded(env, [&] {
        if (foreign)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        if (canvas)
            fit = holder->layout->draw(*reinterpret_cast<kest::ICanvas*>(canvas), x, top, width,
                                       height, header_rows.data(), header_rows.count(),
                                       body_rows.data(), body_rows.count());
        else
            fit = holder->layout->fit(width, height, header_rows.data(), header_rows.count(),
                                      body_rows.data(), body_rows.count());
    });
    if (!ok)
        return;
    jdouble values[3] = {static_cast<jdouble>(fit.rows), fit.height, fit.complete ? 1.0 : 0.0};
    env->SetDoubleArrayRegion(out, 0, 3, values);
}

// The columns' widths at this table width, as many as the layout has columns.
JNIEXPORT jdoubleArray JNICALL Java_com_folvane_folvaneJNI_table_1layout_1column_1widths(
    JNIEnv* env, jclass, jlong layout, jdouble width, jobjectArray header,
    jobjectArray header_fills, jobjectArray rows, jobjectArray row_fills)
{
    auto* holder = reinterpret_cast<TableHolder*>(layout);
    RowsArg header_rows, body_rows;
    if (!read_table_args(env, holder, header_rows, body_rows, header, header_fills, rows,
                         row_fills))
        return nullptr;
    std::vector<double> widths(holder->columns);
    bool ok = guarded(env, [&] {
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
