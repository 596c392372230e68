// Report: a few pages of headed, justified-left paragraphs in a font found
// by its family name and embedded as a subset, wrapped to the column by
// measuring words, with a new page whenever the column is full and a page
// number in each foot. Shows IFont::advance and IFont::height for layout,
// and a document of several pages.
//
//   report [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double page_w = 595.3, page_h = 841.9, margin = 70;

// Lays out text top to bottom, starting a page when the column is full.
class Writer {
public:
    explicit Writer(kest::IDocument& doc) : doc_(doc)
    {
        body_ = doc.font_load("name=DejaVu Serif;size=11;enc=utf-8");
        heading_ = doc.font_load("name=DejaVu Sans;bold;size=14;enc=utf-8");
        foot_ = doc.font_load("standard;name=Helvetica;size=8;enc=utf-8");
    }

    void heading(const char* text)
    {
        space(heading_->height() * 2.5);
        y_ -= heading_->height();
        canvas().text_font(heading_);
        canvas().text(margin, y_, text);
        y_ -= heading_->height() * 0.6;
    }

    // Words go on a line while they fit the column width.
    void paragraph(const std::string& text)
    {
        std::istringstream words(text);
        std::string word, line;
        while (words >> word) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && body_->advance(longer.c_str()) > page_w - 2 * margin) {
                show_line(line);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty())
            show_line(line);
        y_ -= body_->height() * 0.6;
    }

    void finish()
    {
        if (open_)
            end_page();
    }

private:
    kest::ICanvas& canvas()
    {
        if (!open_) {
            doc_.page_start(page_w, page_h);
            open_ = true;
            y_ = page_h - margin;
        }
        return doc_.page().canvas();
    }

    // Starts a new page unless height still fits above the margin.
    void space(double height)
    {
        if (open_ && y_ - height < margin)
            end_page();
        canvas();
    }

    void show_line(const std::string& line)
    {
        space(body_->height());
        y_ -= body_->height();
        canvas().text_font(body_);
        canvas().text(margin, y_, line.c_str());
    }

    void end_page()
    {
        const std::string number = "Page " + std::to_string(doc_.page_number() + 1);
        kest::ICanvas& c = canvas();
        c.text_font(foot_);
        c.text(page_w - margin - foot_->advance(number.c_str()), margin / 2, number.c_str());
        doc_.page_end();
        open_ = false;
    }

    kest::IDocument& doc_;
    kest::IFont* body_;
    kest::IFont* heading_;
    kest::IFont* foot_;
    bool open_ = false;
    double y_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "report.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("text.encoding", "utf-8");
        profile->set("text.kerning", "1");
        profile->set("info.title", "Field report: the coastal survey");
        profile->set("info.author", "Survey team");
        profile->set("info.creator", "examples/report");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        const struct {
            const char* heading;
            const char* text;
        } sections[] = {
            {"Summary",
             "The coastal survey measured the dunes, the salt marsh and the tidal channels "
             "along forty kilometres of shore between March and October. Every station was "
             "visited four times; this report gives the method, the results and what the "
             "team recommends for the coming season."},
            {"Method",
             "Each of the 212 stations is a marked post with a fixed bearing. At every visit "
             "the team levelled the ground along a transect of fifty metres, photographed "
             "it from the post, and took two cores of the top half metre. Cores were dried, "
             "sieved and weighed in the field laboratory at Nørre Vorupør within two days."},
            {"Results",
             "The dunes grew at 131 stations and shrank at 47; the others did not change "
             "beyond the error of levelling, about two centimetres. Growth was greatest "
             "behind the new brushwood fences, where the crest rose by up to forty "
             "centimetres, and losses were greatest where paths cross the dunes. The salt "
             "marsh spread seaward by three metres on average. Two tidal channels moved "
             "their mouths northward after the storm of the ninth of October."},
            {"Recommendations",
             "Extend the brushwood fences to the six gaps named in the appendix; close the "
             "two informal paths north of the lighthouse and mark the boardwalk instead; "
             "repeat the channel survey after every storm surge above 1.8 metres. The "
             "stations should be visited in the same weeks next year, so that the seasons "
             "compare."},
        };
        // The same sections for each of the season's visits, to fill a few
        // pages.
        Writer writer(*doc);
        for (const char* visit : {"Spring visit", "Summer visit", "Autumn visit"}) {
            for (const auto& s : sections) {
                writer.heading((std::string(visit) + ": " + s.heading).c_str());
                writer.paragraph(s.text);
            }
        }
        writer.finish();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
