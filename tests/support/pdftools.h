#ifndef VEXTA_TESTS_SUPPORT_PDFTOOLS_H
#define VEXTA_TESTS_SUPPORT_PDFTOOLS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vexta::test {

// poppler's tools read the PDFs back.
bool popplerInstalled();
// The text of every page, as pdftotext lays it out.
std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf);
// The non-blank lines of a page's text, each with its words one blank apart.
std::vector<std::string> nonBlankLines(const std::string& pageText);
// A word of a page as pdftotext -bbox finds it: its box in points from the page's top left.
struct PdfWord {
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};
// The words of a page (from 1), in the order pdftotext reads them.
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf, int page);
// The font names pdffonts lists, without the subset prefix.
std::vector<std::string> pdfFonts(const std::filesystem::path& pdf);

// A page rendered in grey at a resolution (dots per inch).
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
GreyImage renderPage(const std::filesystem::path& pdf, int page, int dpi);

}  // namespace vexta::test

#endif
