/*
 * Turns laid-out pages into PDF bytes by drawing them with cairo, whose functions are looked up at
 * run time instead of linked. pdfOfPages binds the calls, opens a surface that writes into a
 * vector, and passes each run to drawRun, which selects the face, fits the font to the cell and
 * draws the text and its underline. Drawing errors stay in cairo's context and surface and are
 * asked for after the drawing. The context must be gone and the surface finished before the bytes
 * are complete.
 */
#include "platform/host/printer/pdfpages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

#include "platform/host/sharedlibrary.h"

namespace vexta {

namespace {

constexpr double UNDERLINE_DROP = 1.5;
constexpr double UNDERLINE_WIDTH = 0.6;

// The calls of libcairo the pages are drawn with; the library is loaded with the first document.
struct CairoCalls {
    explicit CairoCalls(SharedLibrary opened) : library(std::move(opened)) {}

    // The pointers below lead into this library, so it stays in the same object as they do.
    SharedLibrary library;
    // decltype takes the signature from cairo's header without using the function, so no link to
    // libcairo is needed.
    decltype(&cairo_pdf_surface_create_for_stream) pdfSurfaceCreateForStream{};
    decltype(&cairo_surface_destroy) surfaceDestroy{};
    decltype(&cairo_surface_finish) surfaceFinish{};
    decltype(&cairo_surface_status) surfaceStatus{};
    decltype(&cairo_create) create{};
    decltype(&cairo_destroy) destroy{};
    decltype(&cairo_status) status{};
    decltype(&cairo_set_source_rgb) setSourceRgb{};
    decltype(&cairo_show_page) showPage{};
    decltype(&cairo_select_font_face) selectFontFace{};
    decltype(&cairo_set_font_size) setFontSize{};
    decltype(&cairo_text_extents) textExtents{};
    decltype(&cairo_matrix_init_scale) matrixInitScale{};
    decltype(&cairo_set_font_matrix) setFontMatrix{};
    decltype(&cairo_move_to) moveTo{};
    decltype(&cairo_show_text) showText{};
    decltype(&cairo_set_line_width) setLineWidth{};
    decltype(&cairo_line_to) lineTo{};
    decltype(&cairo_stroke) stroke{};

    // All or nothing: the first name that fails to bind ends the chain and gives nullopt, so the
    // drawing code calls the pointers without checking them.
    static std::optional<CairoCalls> load()
    {
        std::optional<SharedLibrary> library = SharedLibrary::open("libcairo.so.2");
        if (!library) return std::nullopt;
        CairoCalls c(std::move(*library));
        const SharedLibrary& l = c.library;
        bool bound =
            l.bind(c.pdfSurfaceCreateForStream, "cairo_pdf_surface_create_for_stream") &&
            l.bind(c.surfaceDestroy, "cairo_surface_destroy") && l.bind(c.surfaceFinish, "cairo_surface_finish") &&
            l.bind(c.surfaceStatus, "cairo_surface_status") && l.bind(c.create, "cairo_create") &&
            l.bind(c.destroy, "cairo_destroy") && l.bind(c.status, "cairo_status") &&
            l.bind(c.setSourceRgb, "cairo_set_source_rgb") && l.bind(c.showPage, "cairo_show_page") &&
            l.bind(c.selectFontFace, "cairo_select_font_face") && l.bind(c.setFontSize, "cairo_set_font_size") &&
            l.bind(c.textExtents, "cairo_text_extents") && l.bind(c.matrixInitScale, "cairo_matrix_init_scale") &&
            l.bind(c.setFontMatrix, "cairo_set_font_matrix") && l.bind(c.moveTo, "cairo_move_to") &&
            l.bind(c.showText, "cairo_show_text") && l.bind(c.setLineWidth, "cairo_set_line_width") &&
            l.bind(c.lineTo, "cairo_line_to") && l.bind(c.stroke, "cairo_stroke");
        if (!bound) return std::nullopt;
        return c;
    }
};

// Cairo calls this with each piece of output; closure is the vector given when the surface was
// created, which has to outlive the surface.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void selectFace(const CairoCalls& cairo, cairo_t* context, const PrintStyle& style)
{
    cairo.selectFontFace(context, PRINT_FONT, style.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// The font is scaled on its own across and down, so that every character fills exactly its
// cell of the pitch, however wide the face's own advance is.
void setCellFont(const CairoCalls& cairo, cairo_t* context, const PrintedRun& run)
{
    // Setting the size replaces the font matrix left by the previous run, so the measurement below
    // is per unit of size.
    cairo.setFontSize(context, 1);
    cairo_text_extents_t extents;
    cairo.textExtents(context, "M", &extents);
    // With an "M" 0.6 wide at size 1, a cell of 7.2 gives 7.2 / 0.6 = 12 across, while the height
    // stays run.size. One letter is enough because the font is monospaced; without a usable
    // advance the scale is the same both ways.
    double across = extents.x_advance > 0 ? run.advance / extents.x_advance : run.size;
    cairo_matrix_t matrix;
    cairo.matrixInitScale(&matrix, across, run.size);
    cairo.setFontMatrix(context, &matrix);
}

void drawRun(const CairoCalls& cairo, cairo_t* context, const PrintedRun& run)
{
    selectFace(cairo, context, run.style);
    setCellFont(cairo, context, run);
    cairo.moveTo(context, run.x, run.baseline);
    cairo.showText(context, run.text.c_str());
    if (!run.style.underline) return;
    cairo.setLineWidth(context, UNDERLINE_WIDTH);
    // Showing text moves the current point to its end, so the underline needs its own start. Its
    // length comes from the cells, not the bytes of the UTF-8 text: 5 cells of 7.2 make 36 points.
    cairo.moveTo(context, run.x, run.baseline + UNDERLINE_DROP);
    cairo.lineTo(context, run.x + run.cells * run.advance, run.baseline + UNDERLINE_DROP);
    cairo.stroke(context);
}

}  // namespace

std::optional<std::vector<uint8_t>> pdfOfPages(std::span<const PrintedPage> pages)
{
    std::optional<CairoCalls> cairo = CairoCalls::load();
    if (!cairo) return std::nullopt;
    std::vector<uint8_t> document;
    // Both deleters call through cairo, which is declared before the surface and context and so is
    // destroyed after them.
    auto releaseSurface = [&](cairo_surface_t* surface) { cairo->surfaceDestroy(surface); };
    auto releaseContext = [&](cairo_t* context) { cairo->destroy(context); };
    std::unique_ptr<cairo_surface_t, decltype(releaseSurface)> surface(
        cairo->pdfSurfaceCreateForStream(appendBytes, &document, PAPER_WIDTH, PAPER_HEIGHT), releaseSurface);
    {
        std::unique_ptr<cairo_t, decltype(releaseContext)> context(cairo->create(surface.get()), releaseContext);
        cairo->setSourceRgb(context.get(), 0, 0, 0);
        for (const PrintedPage& page : pages) {
            for (const PrintedRun& run : page.runs) drawRun(*cairo, context.get(), run);
            // Emits the sheet and starts a blank one; a page without runs still gives an empty
            // sheet.
            cairo->showPage(context.get());
        }
        // An error sticks to the context and turns later drawing into no-ops, so one check covers
        // all the pages.
        if (cairo->status(context.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    }
    // Finishing writes the rest of the document through appendBytes, which is why the surface's
    // status is read only afterwards.
    cairo->surfaceFinish(surface.get());
    if (cairo->surfaceStatus(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return document;
}

}  // namespace vexta
