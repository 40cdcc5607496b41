#include "platform/host/printer/pdfpages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

namespace vexta {

namespace {

constexpr double UNDERLINE_DROP = 1.5;
constexpr double UNDERLINE_WIDTH = 0.6;

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void selectFace(cairo_t* context, const PrintStyle& style)
{
    cairo_select_font_face(context, PRINT_FONT, style.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// The font is scaled on its own across and down, so that every character fills exactly its
// cell of the pitch, however wide the face's own advance is.
void setCellFont(cairo_t* context, const PrintedRun& run)
{
    cairo_set_font_size(context, 1);
    cairo_text_extents_t extents;
    cairo_text_extents(context, "M", &extents);
    double across = extents.x_advance > 0 ? run.advance / extents.x_advance : run.size;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, across, run.size);
    cairo_set_font_matrix(context, &matrix);
}

void drawRun(cairo_t* context, const PrintedRun& run)
{
    selectFace(context, run.style);
    setCellFont(context, run);
    cairo_move_to(context, run.x, run.baseline);
    cairo_show_text(context, run.text.c_str());
    if (!run.style.underline) return;
    cairo_set_line_width(context, UNDERLINE_WIDTH);
    cairo_move_to(context, run.x, run.baseline + UNDERLINE_DROP);
    cairo_line_to(context, run.x + run.cells * run.advance, run.baseline + UNDERLINE_DROP);
    cairo_stroke(context);
}

}  // namespace

std::optional<std::vector<uint8_t>> pdfOfPages(std::span<const PrintedPage> pages)
{
    std::vector<uint8_t> document;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_pdf_surface_create_for_stream(appendBytes, &document, PAPER_WIDTH, PAPER_HEIGHT));
    {
        std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
        cairo_set_source_rgb(context.get(), 0, 0, 0);
        for (const PrintedPage& page : pages) {
            for (const PrintedRun& run : page.runs) drawRun(context.get(), run);
            cairo_show_page(context.get());
        }
        if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return document;
}

}  // namespace vexta
