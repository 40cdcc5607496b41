/*
 * Runs poppler's command line tools on a PDF and turns what they print into values a test can
 * compare. Text, word boxes and font names are parsed from standard output, while a rendered page
 * goes through an image file beside the PDF. The tools' error output is dropped, so a failing tool
 * shows up as an empty or short result.
 */
#include "support/pdftools.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/strings/joined.h"
#include "support/tmux.h"

namespace vexta::test {

namespace {

// Temporary paths of the tests hold no quote.
std::string quoted(const std::filesystem::path& path) { return joined({"'", path.string(), "'"}); }

}  // namespace

bool popplerInstalled() { return !commandOutput("command -v pdftotext pdffonts pdftoppm").empty(); }

std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf)
{
    std::string text = commandOutput("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
    std::vector<std::string> pages;
    size_t start = 0;
    // pdftotext ends each page with a form feed, so "a\fb\f" gives the two pages "a" and "b". Text
    // after the last feed is not taken as a page.
    for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

std::vector<std::string> nonBlankLines(const std::string& pageText)
{
    std::vector<std::string> lines;
    std::istringstream in(pageText);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        // Reading by words drops the layout's padding: "  Total    12 " becomes "Total 12", and a
        // line of blanks becomes empty and is left out.
        for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) lines.push_back(joined);
    }
    return lines;
}

namespace {

// The number of an attribute of a word element: name="value".
double attribute(const std::string& element, const std::string& name)
{
    // The leading blank keeps the name from matching the end of a longer one. The number starts
    // after the name and three more characters: the blank, the equals sign and the quote. A
    // missing attribute gives -1.
    size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return -1;
    return std::stod(element.substr(at + name.size() + 3));
}

}  // namespace

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf, int page)
{
    std::string number = std::to_string(page);
    std::string html =
        commandOutput(joined({"pdftotext -bbox -f ", number, " -l ", number, " ", quoted(pdf), " - 2>/dev/null"}));
    std::vector<PdfWord> words;
    // Searching on from at + 1 finds the next element, since this one's tag cannot match again. An
    // element without its end stops the loop with the words found so far.
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        size_t close = html.find('>', at);
        size_t end = html.find("</word>", close);
        if (close == std::string::npos || end == std::string::npos) break;
        std::string element = html.substr(at, close - at);
        words.push_back({html.substr(close + 1, end - close - 1), attribute(element, "xMin"),
                         attribute(element, "yMin"), attribute(element, "xMax"), attribute(element, "yMax")});
    }
    return words;
}

std::vector<std::string> pdfFonts(const std::filesystem::path& pdf)
{
    std::istringstream in(commandOutput("pdffonts " + quoted(pdf) + " 2>/dev/null"));
    std::vector<std::string> fonts;
    std::string line;
    std::getline(in, line);
    std::getline(in, line);  // the heading and its rule
    // The first word of a row is the font's name; the getline below discards the other columns, so
    // the next pass starts on a new row.
    while (in >> line) {
        // A subset font is listed with a tag and a plus sign: "ABCDEF+Courier" is kept as
        // "Courier". Without a plus the name is kept whole.
        fonts.push_back(line.substr(line.find('+') == std::string::npos ? 0 : line.find('+') + 1));
        std::getline(in, line);
    }
    return fonts;
}

// pdftoppm writes a binary PGM: "P5", width, height, maximum, one byte a pixel.
GreyImage renderPage(const std::filesystem::path& pdf, int page, int dpi)
{
    // pdftoppm is given the name without extension and adds its own, so "page.pdf" is rendered to
    // "page.pgm" in the same folder.
    std::filesystem::path out = pdf;
    out.replace_extension();
    std::string number = std::to_string(page);
    commandOutput("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " + number + " -l " + number + " " +
                  quoted(pdf) + " " + quoted(out) + " 2>/dev/null");
    out += ".pgm";
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    int maximum = 0;
    GreyImage image;
    in >> magic >> image.width >> image.height >> maximum;
    // Exactly one whitespace byte parts the header from the pixels; skipping more could swallow
    // pixels whose value looks like a blank.
    in.get();
    if (magic != "P5" || image.width <= 0 || image.height <= 0) return {};
    image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Makes the size match width times height, so at() stays in range for coordinates inside the
    // image; missing pixels become 0.
    image.pixels.resize(static_cast<size_t>(image.width * image.height));
    return image;
}

}  // namespace vexta::test
