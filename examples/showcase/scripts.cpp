// Two pages of text in the scripts that HarfBuzz shapes: right-to-left
// paragraphs (Arabic, Persian, Urdu, Hebrew), set at the right as their
// start, and the Indic and South-East Asian scripts (Hindi, Bengali, Tamil,
// Thai, Khmer, Myanmar), each as a justified paragraph and as a line, in
// fonts found by script run. Every text is passed in logical order, as it
// is typed, and comes back so from the readers.
#include "showcase.h"

#include <string>

namespace showcase {

const script_sample right_to_left_samples[] = {
    {"Arabic",
     "تكتب هذه المكتبة مستندات من أوامر الرسم في البرنامج مثل التقارير والفواتير والكشوف "
     "والرسوم البيانية والكتب وتصل الحروف العربية ببعضها كما يرسمها الخطاط."},
    {"Persian",
     "این کتابخانه سندها را از دستورهای رسم برنامه می نویسد و حروف فارسی را درست به هم "
     "وصل می کند تا متن مانند کتاب چاپی خوانده شود."},
    {"Urdu",
     "یہ کتب خانہ پروگرام کے احکامات سے دستاویزات بناتا ہے اور اردو کے حروف کو درست طریقے "
     "سے جوڑتا ہے۔"},
    {"Hebrew",
     "הספרייה כותבת מסמכים מתוך פקודות הציור של התוכנה ומציגה עברית מימין לשמאל עם ניקוד "
     "כמו שָׁלוֹם."},
};

const script_sample shaped_samples[] = {
    {"Hindi",
     "यह पुस्तकालय कार्यक्रम के चित्रण आदेशों से दस्तावेज़ बनाता है और हिन्दी के संयुक्ताक्षर "
     "तथा मात्राएँ सही स्थान पर दिखाता है।"},
    {"Bengali",
     "এই লাইব্রেরি প্রোগ্রামের আঁকার নির্দেশ থেকে নথি তৈরি করে এবং বাংলা যুক্তাক্ষর ঠিকভাবে "
     "দেখায়।"},
    {"Tamil", "இந்த நூலகம் நிரலின் வரைதல் கட்டளைகளிலிருந்து ஆவணங்களை உருவாக்குகிறது."},
    {"Thai",
     "ไลบรารีนี้สร้างเอกสารจากคำสั่งวาดของโปรแกรม และแสดงสระและวรรณยุกต์ภาษาไทยซ้อนกันอย่างถูกต้อง"},
    {"Khmer", "បណ្ណាល័យនេះបង្កើតឯកសារពីពាក្យបញ្ជាគូររបស់កម្មវិធី។"},
    {"Myanmar",
     "ဤစာကြည့်တိုက်သည် ပရိုဂရမ်၏ ရေးဆွဲမှုအမိန့်များမှ စာရွက်စာတမ်းများကို ဖန်တီးသည်။"},
};

namespace {

// Loaded by file: a family name asks fontconfig for a face that covers
// the text encoding's language, which these script fonts do not.
const char* const noto_arabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* const noto_hebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";

void samples_page(kest::IDocument& doc, const char* title, const char* note,
                  const script_sample* samples, std::size_t count, bool naskh)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, page_height - 60, title);
    caption(doc, c, 40, page_height - 82, note);
    // Noto Sans first; the right-to-left page names its Arabic and Hebrew
    // fonts, the other page leaves them to the installed font that
    // fontconfig finds for the whole run of each script.
    kest::IFont* fonts[] = {doc.font_load("name=Noto Sans;size=13;enc=utf-8"),
                            font_file(doc, noto_arabic, 13), font_file(doc, noto_hebrew, 13)};
    kest::ParagraphStyle style;
    style.fonts = fonts;
    style.font_count = naskh ? 3 : 1;
    style.line_height = 22;
    style.align = kest::align_justified;
    auto justified = kest::create_paragraph_layout(doc, style);
    const double column = page_width - 120;
    double y = page_height - 110;
    for (std::size_t i = 0; i < count; ++i) {
        // The script's name at the start of its paragraph's side.
        if (naskh)
            text_right(c, font(doc, "Helvetica-Oblique", 8.5), 60 + column, y, samples[i].name);
        else
            caption(doc, c, 60, y, samples[i].name);
        const std::string text = samples[i].text;
        const kest::ParagraphFit fit =
            justified->draw(c, 60, y - 6, column, 200, text.data(), text.data() + text.size());
        y -= fit.lines * style.line_height + 30;
    }
    page_footer(doc, c, "Shaped by HarfBuzz, ordered by ICU's bidi algorithm");
    doc.page_end();
}

}  // namespace

void scripts_pages(kest::IDocument& doc)
{
    samples_page(doc, "Right to left: Arabic, Persian, Urdu, Hebrew",
                 "Paragraphs set from the right, justified by widening the spaces only: the "
                 "letters stay joined.",
                 right_to_left_samples, sizeof right_to_left_samples / sizeof *right_to_left_samples,
                 true);
    samples_page(doc, "Indic and South-East Asian scripts",
                 "Vowel signs reordered, conjuncts formed, marks stacked: every line as HarfBuzz "
                 "shapes it.",
                 shaped_samples, sizeof shaped_samples / sizeof *shaped_samples, false);
}

}  // namespace showcase
