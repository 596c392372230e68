// Chart: a bar chart of monthly figures on one landscape page, with grid
// lines, labelled axes and bars filled with a vertical gradient. Shows
// functions and axial shadings (a gradient), clipping, and centring text
// by its measured width.
//
//   chart [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "chart.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("text.encoding", "utf-8");
        profile->set("info.title", "Rainfall in 2026");
        profile->set("info.creator", "examples/chart");
        kest::document_ptr doc = kest::create_file(path, profile.get());
        kest::IFont* title = doc->font_load("standard;name=Helvetica-Bold;size=18;enc=utf-8");
        kest::IFont* label = doc->font_load("standard;name=Helvetica;size=9;enc=utf-8");

        const double width = 841.9, height = 595.3;  // A4 landscape
        doc->page_start(width, height);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(title);
        c.text(60, height - 60, "Rainfall in 2026, millimetres per month");

        const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const double rain[] = {72.4, 55.1, 61.8, 48.0, 66.3, 81.9,
                               94.2, 88.7, 63.5, 70.1, 79.6, 85.3};
        const double x0 = 90, y0 = 90, plot_w = width - 150, plot_h = height - 200;
        const double max = 100;

        // Grid lines and the value axis, every 20 mm.
        c.line_width(0.5);
        for (int v = 0; v <= 100; v += 20) {
            const double y = y0 + plot_h * v / max;
            c.color_space("s", kest::cs_gray);
            c.color("s", v == 0 ? 0.0 : 0.8);
            c.move_to(x0, y);
            c.line_to(x0 + plot_w, y);
            c.path_paint("s");
            const std::string text = std::to_string(v);
            c.text_font(label);
            c.text(x0 - 8 - label->advance(text.c_str()), y - 3, text.c_str());
        }

        // One gradient for every bar: dark blue at the axis, light at the
        // top of the plot. Each bar clips it to its own rectangle.
        const int blues = doc->function_2_load("c0=0.05,0.2,0.5; c1=0.55,0.8,1");
        const std::string coords =
            "axial; coords=0," + std::to_string(y0) + ",0," + std::to_string(y0 + plot_h);
        const int gradient = doc->shading_pattern_load(coords.c_str(), kest::cs_rgb, blues);
        const double slot = plot_w / 12;
        for (int m = 0; m < 12; ++m) {
            const double x = x0 + m * slot + slot * 0.15, w = slot * 0.7;
            const double h = plot_h * rain[m] / max;
            c.state_save();
            c.rectangle(x, y0, w, h);
            c.path_paint("w");  // clip to the bar
            c.shading_apply(gradient);
            c.state_restore();

            char value[16];
            std::snprintf(value, sizeof value, "%.1f", rain[m]);
            c.text_font(label);
            c.text(x + (w - label->advance(value)) / 2, y0 + h + 5, value);
            c.text(x + (w - label->advance(months[m])) / 2, y0 - 16, months[m]);
        }
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
