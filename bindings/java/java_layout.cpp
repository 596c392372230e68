// The paragraph layout and images in boxes for Java: native methods of
// com.folvane.folvaneJNI written by hand (declared in layout.i), called by
// the Java classes ParagraphLayout and ImageBox. Offsets into a String are
// given to Java in UTF-16 units, converted from the UTF-8 bytes the layout
// counts.
#include <folvane/folvane.h>
#include <folvane/image_box.h>
#include <folvane/paragraph.h>

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "bindings/java/java_args.h"
#include "bindings/java/java_exceptions.h"
#include "foundation/messages.h"
#include "foundation/warnings.h"

#include <cstring>

namespace {

// A layout with the style strings it points to.
struct LayoutHolder {
    std::unique_ptr<kest::IParagraphLayout> layout;
    std::string hyphenation_language;
    std::string role;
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
    if (!holder || !*holder || !fonts || !numbers || !ints) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    jsize font_count = env->GetArrayLength(fonts);
    if (env->GetArrayLength(numbers) != 7 || env->GetArrayLength(ints) != 4) {
        kest::java::raise_plain(env, "java/lang/IllegalArgumentException", "Bad style arrays");
        return 0;
    }
    std::vector<jlong> font_ptrs(static_cast<std::size_t>(font_count));
    env->GetLongArrayRegion(fonts, 0, font_count, font_ptrs.data());
    double n[7];
    env->GetDoubleArrayRegion(numbers, 0, 7, n);
    jint k[4];
    env->GetIntArrayRegion(ints, 0, 4, k);
    kest::java::StringArg language_arg, role_arg;
    if (!language_arg.acquire(env, language) || !role_arg.acquire(env, role))
        return 0;

    auto result = std::make_unique<LayoutHolder>();
    if (language_arg.c_str())
        result->hyphenation_language = language_arg.c_str();
    if (role_arg.c_str())
        result->role = role_arg.c_str();
    std::vector<kest::IFont*> font_list;
    for (jlong p : font_ptrs)
        font_list.push_back(reinterpret_cast<kest::IFont*>(p));
    bool ok = guarded(env, [&] {
        // Values the enumerations do not hold are refused here, not cast.
        if (k[0] < kest::align_left || k[0] > kest::align_end || k[1] < kest::paragraph_auto ||
            k[1] > kest::paragraph_rtl || k[2] < kest::line_breaking_greedy ||
            k[2] > kest::line_breaking_total_fit)
            throw kest::exception_invalid_value(kest::msg_invalid_argument());
        kest::ParagraphStyle style;
        style.fonts = font_list.data();
        style.font_count = static_cast<unsigned>(font_list.size());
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
        style.hyphenation_language =
            result->hyphenation_language.empty() ? nullptr : result->hyphenation_language.c_str();
        style.role = role_arg.c_str() ? result->role.c_str() : nullptr;
        result->layout = kest::create_paragraph_layout(**holder, style);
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
    kest::java::StringArg text_arg;
    if (!text_arg.acquire(env, text))
        return;
    const char* begin = text_arg.c_str();
    const char* end = begin + std::strlen(begin);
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
    kest::java::StringArg text_arg;
    if (!holder || !text) {
        kest::java::raise_clearing(env, "java/lang/NullPointerException", "Null argument");
        return 0;
    }
    if (!text_arg.acquire(env, text))
        return 0;
    double w = 0;
    const char* b = text_arg.c_str();
    guarded(env, [&] { w = holder->layout->width(b, b + std::strlen(b)); });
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

}  // extern "C"
