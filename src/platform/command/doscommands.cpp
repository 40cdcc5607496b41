/*
 * Carries out the commands that DOS builds into its command interpreter, through the calls of the
 * emulated DOS and with messages in its style. names tells whether a command belongs here, and run
 * passes it to its method and returns 0 for success or 1 for failure. Most methods split their
 * arguments into names and switches first. DIR, COPY, DEL and REN then collect the matching
 * entries in a list before they act on them. Text leaves through the output function, and names
 * are turned into the code page for DIR's listing.
 */
#include "platform/command/doscommands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/command/commandsyntax.h"
#include "platform/dos/names.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

constexpr std::string_view BLANKS = COMMAND_BLANKS;
constexpr std::string_view CRLF = "\r\n";
constexpr uint8_t END_OF_TEXT = 0x1A;  // TYPE stops at Ctrl-Z, as DOS's does
constexpr size_t COPY_BLOCK = 32 * 1024;
constexpr int LINES_PER_PAGE = 23;
constexpr size_t WIDE_COLUMN = 16;
constexpr size_t WIDE_COLUMNS = 5;
constexpr uint8_t ACCESS_READ = 0;

// Switches may follow a name without a blank ("DIR *.TXT/W"); they are split off.
std::pair<std::vector<std::string>, std::string> argumentsAndSwitches(std::string_view text)
{
    std::vector<std::string> names;
    std::string switches;
    for (const std::string& word : commandWords(text)) {
        // "*.TXT/W" gives the name "*.TXT" and the switch W, while "/W" at the start of a word
        // gives no name. A forward slash can therefore not be part of a path here.
        size_t slash = word.find('/');
        if (slash > 0 && slash != std::string::npos) names.push_back(word.substr(0, slash));
        if (slash == std::string::npos) {
            names.push_back(word);
            continue;
        }
        // Each character after the slash is a switch of its own, so "/WP" equals "/W/P". They are
        // stored in capitals, which is how dirSwitches looks for them.
        for (size_t at = slash; at < word.size(); ++at)
            if (word[at] != '/') switches.push_back(static_cast<char>(upperCase(word.substr(at, 1))[0]));
    }
    return {names, switches};
}

// The directory part of a file spec, with its final backslash or drive colon.
std::string directoryPart(std::string_view spec)
{
    // "C:\DOS\*.TXT" gives "C:\DOS\" and "C:X" gives "C:". Because the separator is kept, a found
    // name can be appended directly to make a full path.
    size_t end = spec.find_last_of("\\:");
    return end == std::string_view::npos ? std::string() : std::string(spec.substr(0, end + 1));
}

std::string namePart(std::string_view spec)
{
    // Splits at the same place as directoryPart, so the two parts put together give the spec
    // again.
    size_t end = spec.find_last_of("\\:");
    return std::string(end == std::string_view::npos ? spec : spec.substr(end + 1));
}

std::string rightAligned(std::string text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string leftAligned(std::string text, size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string twoDigits(unsigned value) { return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10); }

// DOS's packed date and time: mm-dd-yy and a 12-hour clock with a or p.
std::string dateText(uint16_t date)
{
    // The year sits in the bits from 9 up, counted from 1980, the month in bits 5 to 8 and the day
    // in the low five: 166Fh is 11, 3 and 15, shown as 03-15-91.
    return twoDigits(date >> 5 & 0x0F) + "-" + twoDigits(date & 0x1F) + "-" + twoDigits((1980 + (date >> 9)) % 100);
}

std::string timeText(uint16_t time)
{
    unsigned hour = time >> 11;
    // Hours 0 and 12 are both shown as 12, told apart by the letter. 6DA0h holds hour 13 and
    // minute 45 and gives " 1:45p"; the seconds in the low five bits are not shown.
    unsigned shown = hour % 12 == 0 ? 12 : hour % 12;
    return rightAligned(std::to_string(shown), 2) + ":" + twoDigits(time >> 5 & 0x3F) + (hour < 12 ? "a" : "p");
}

// A name as DIR shows it: base and extension in columns of 8 and 3 where the name has that
// form, else whole.
std::pair<std::string, std::string> baseAndExtension(const std::string& name)
{
    // The folder entries would otherwise be split at their dots.
    if (name == "." || name == "..") return {name, {}};
    size_t dot = name.rfind('.');
    // A leading dot starts no extension, so ".profile" stays whole. The split is at the last dot:
    // "a.tar.gz" gives "a.tar" and "gz".
    if (dot == std::string::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Host names are UTF-8; DIR writes them in the code page, one byte a character, as File Find
// shows them.
std::string shownName(const std::string& name) { return cp437FromUtf8(name); }

std::string listedName(const std::string& hostName)
{
    // Converted before measuring, so that the widths count characters and not UTF-8 bytes.
    std::string name = shownName(hostName);
    auto [base, extension] = baseAndExtension(name);
    // Both forms fill 12 columns: "README.TXT" becomes "README", three blanks and "TXT". A name
    // too long for the form is shown as it is and pushes the rest of its line to the right.
    if (base.size() > 8 || extension.size() > 3 || base.find('.') != std::string::npos) return leftAligned(name, 12);
    return leftAligned(base, 8) + " " + leftAligned(extension, 3);
}

// An entry a search found, as its find record tells of it.
struct Found {
    std::string name;
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    bool directory() const { return (attributes & ATTR_DIRECTORY) != 0; }
};

// The searches use a find record of their own: the system's transfer area is left as it was.
std::vector<Found> findAll(Dos& dos, const std::string& spec, uint8_t mask)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    // The record lives on this function's stack, so the former transfer area has to be back in
    // place before the return.
    std::span<uint8_t> saved = dos.dta();
    dos.setDta(record);
    std::vector<Found> found;
    // The name is copied out because the next find reuses the record. A failed search and the end
    // of the matches both end the loop, so callers see failure as an empty list. Collecting
    // everything first also keeps their deletes, renames and copies from disturbing a search still
    // under way.
    for (bool more = dos.findFirst(spec, mask).ok(); more; more = dos.findNext().ok())
        found.push_back({std::string(foundName(record)), foundAttributes(record), foundSize(record), foundDate(record),
                         foundTime(record)});
    dos.setDta(saved);
    return found;
}

// DIR's switches: /W lists the names only, /P waits for a key after each page.
struct DirSwitches {
    bool wide = false;
    bool paged = false;
};

DirSwitches dirSwitches(const std::string& switches)
{
    return {switches.find('W') != std::string::npos, switches.find('P') != std::string::npos};
}

// What DIR searches for: all of a folder, a name without extension with any extension, else
// the pattern as written. `kind` is what the argument itself names.
std::string dirSearch(std::string spec, const AttributeResult& kind)
{
    // The order matters: a folder DOS must become "DOS\*.*" before the test for a missing
    // extension could make it "DOS.*". A plain "README" becomes "README.*", and a bare "*" stays
    // as it is.
    if (spec.empty() || spec.back() == '\\' || spec.back() == ':') return spec + "*.*";
    if (kind.ok() && (kind.attributes & ATTR_DIRECTORY)) return spec + "\\*.*";
    if (namePart(spec).find('.') == std::string::npos && !hasWildcards(namePart(spec))) return spec + ".*";
    return spec;
}

// The folder DIR's heading names: the search's own, in capitals from the root and without a
// final backslash, or the current one.
std::string shownDirectory(const std::string& directory, const std::string& current)
{
    if (directory.empty()) return "C:\\" + current;
    std::string full = upperCase(directory);
    if (full.starts_with("C:")) full.erase(0, 2);
    // A relative folder is put behind the current one: "SUB\" in WORK becomes "\WORK\SUB\" and is
    // shown as "C:\WORK\SUB". A bare "C:" is empty by now and ends up as the current folder.
    if (!full.starts_with("\\")) full = joined({"\\", current, current.empty() ? "" : "\\", full});
    // The root keeps its backslash, as it has nothing else.
    if (full.size() > 1 && full.back() == '\\') full.pop_back();
    return "C:" + full;
}

std::string dirHeading(const std::string& shownDirectory)
{
    return "\r\n Volume in drive C has no label\r\n Directory of  " + shownDirectory + "\r\n\r\n";
}

// "." and ".." first, then by name without regard to case; equal names keep the search's order.
void sortForListing(std::vector<Found>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) {
        // The rank is compared before the name, so that names which sort below a dot, such as
        // "#1", still follow the two folder entries.
        auto rank = [](const Found& f) { return f.name == "." ? 0 : f.name == ".." ? 1 : 2; };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return upperCase(a.name) < upperCase(b.name);
    });
}

// One line per entry: the name in its columns, the size or <DIR>, the date and the time.
std::vector<std::string> longLines(const std::vector<Found>& entries)
{
    std::vector<std::string> lines;
    for (const Found& entry : entries) {
        // "<DIR>" with its four blanks is as wide as the nine columns of a size, so the dates line
        // up.
        std::string size = entry.directory() ? "<DIR>    " : rightAligned(std::to_string(entry.size), 9);
        lines.push_back(listedName(entry.name) + " " + size + " " + dateText(entry.date) + "  " + timeText(entry.time));
    }
    return lines;
}

// The names alone (folders in brackets), each in as many columns of 16 as it needs, five
// columns to a line; no line ends in blanks.
std::vector<std::string> wideLines(const std::vector<Found>& entries)
{
    std::vector<std::string> lines;
    std::string row;
    size_t columns = 0;
    auto endRow = [&] {
        lines.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        row.clear();
        columns = 0;
    };
    for (const Found& entry : entries) {
        std::string shown = shownName(entry.name);
        std::string name = entry.directory() ? joined({"[", shown, "]"}) : shown;
        // The division leaves room for at least one blank: a name of 15 characters takes 16
        // places, one of 16 takes 32.
        size_t width = (name.size() / WIDE_COLUMN + 1) * WIDE_COLUMN;
        // A name wider than a whole line gets a line to itself; the test for an empty row keeps a
        // blank line from being written before it.
        if (columns + width / WIDE_COLUMN > WIDE_COLUMNS && !row.empty()) endRow();
        row += leftAligned(name, width);
        columns += width / WIDE_COLUMN;
    }
    if (!row.empty()) endRow();
    return lines;
}

std::string summaryLine(size_t files, uint64_t freeBytes)
{
    return rightAligned(std::to_string(files), 9) + " File(s)" + rightAligned(std::to_string(freeBytes), 12) +
           " bytes free";
}

// The new name of REN and COPY from a pattern: "?" takes the old name's character at its place,
// "*" the rest of the old name's part, anything else stays.
std::string patternedPart(const std::string& old, const std::string& pattern)
{
    std::string out;
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '*') return out + (at < old.size() ? old.substr(at) : std::string());
        if (pattern[at] == '?') {
            // A question mark past the end of the old name adds nothing.
            if (at < old.size()) out.push_back(old[at]);
        } else {
            out.push_back(pattern[at]);
        }
    }
    return out;
}

std::string patternedName(const std::string& old, const std::string& pattern)
{
    // Base and extension are matched apart, so "LETTER.TXT" with "*.BAK" gives "LETTER.BAK". A
    // pattern without a dot has an empty extension, and the new name then has none either.
    if (!hasWildcards(pattern)) return pattern;
    auto [oldBase, oldExtension] = baseAndExtension(old);
    auto [base, extension] = baseAndExtension(pattern);
    std::string name = patternedPart(oldBase, base);
    std::string ext = patternedPart(oldExtension, extension);
    return ext.empty() ? name : name + "." + ext;
}

}  // namespace

DosCommands::DosCommands(Pc& pc, Output out, std::vector<std::string>& environment)
    : pc_(pc), out_(std::move(out)), environment_(environment)
{
}

// The comparison is exact, so the command must come in capitals. The list has to agree with the
// tests in run: a name found here but not there would fail without a message.
bool DosCommands::names(std::string_view command)
{
    static constexpr std::string_view NAMES[] = {"DIR", "TYPE",  "COPY", "DEL",    "ERASE", "MD", "MKDIR",
                                                 "RD",  "RMDIR", "REN",  "RENAME", "VER",   "SET"};
    return std::find(std::begin(NAMES), std::end(NAMES), command) != std::end(NAMES);
}

int DosCommands::run(std::string_view command, std::string_view arguments)
{
    if (command == "DIR") return dir(arguments);
    if (command == "TYPE") return type(arguments);
    if (command == "COPY") return copy(arguments);
    if (command == "DEL" || command == "ERASE") return del(arguments);
    if (command == "MD" || command == "MKDIR") return makeDirectory(arguments);
    if (command == "RD" || command == "RMDIR") return removeDirectory(arguments);
    if (command == "REN" || command == "RENAME") return rename(arguments);
    if (command == "VER") return version();
    if (command == "SET") return set(arguments);
    return 1;
}

void DosCommands::pauseForKey()
{
    out_("Press any key to continue . . . ");
    pc_.readKey();
    out_(CRLF);
}

int DosCommands::dir(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    DirSwitches options = dirSwitches(switches);
    // DIR lists one spec; further names are ignored.
    std::string argument = names.empty() ? std::string() : names.front();
    std::string search = dirSearch(argument, pc_.dos.getAttributes(argument));
    std::string directory = directoryPart(search);
    HostPathResult host = pc_.dos.hostPath(directory.empty() ? "." : directory);
    // The heading comes before the search result, so it also stands above "File not found".
    out_(dirHeading(shownDirectory(directory, shownName(pc_.dos.currentDirectory().path))));
    // The search is made only if its folder resolves to a host path.
    std::vector<Found> entries = host.ok() ? findAll(pc_.dos, search, ATTR_DIRECTORY) : std::vector<Found>{};
    if (entries.empty()) {
        out_("File not found\r\n");
        return 1;
    }
    sortForListing(entries);

    int shown = 0;
    auto line = [&](const std::string& text) {
        out_(text + std::string(CRLF));
        if (options.paged && ++shown % LINES_PER_PAGE == 0) pauseForKey();
    };
    for (const std::string& text : options.wide ? wideLines(entries) : longLines(entries)) line(text);
    // The free space is asked for once the entries are shown: a paged listing may have waited.
    DiskSpaceResult space = pc_.dos.diskFreeSpace(0);
    // The count takes in folders, with "." and ".." if the search returned them. If the free space
    // can't be had, 0 is shown.
    line(summaryLine(entries.size(), space.ok() ? space.freeBytes() : 0));
    return 0;
}

int DosCommands::type(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.empty()) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    Dos& dos = pc_.dos;
    // TYPE shows a single file, so a pattern is answered as a missing file without an open.
    HandleResult file = hasWildcards(names.front()) ? HandleResult{DOS_ERROR_FILE_NOT_FOUND, -1}
                                                    : dos.openFile(names.front(), ACCESS_READ);
    if (!file.ok()) {
        out_("File not found - " + names.front() + std::string(CRLF));
        return 1;
    }
    std::vector<uint8_t> block(COPY_BLOCK);
    for (;;) {
        TransferResult read = dos.read(file.handle, block);
        if (!read.ok() || read.count == 0) break;
        // The text before a Ctrl-Z is still written, but not the mark itself. If there is none,
        // the end of the search is the end of the bytes read, and the loop goes on to the next
        // block.
        auto end = std::find(block.begin(), block.begin() + read.count, END_OF_TEXT);
        out_(std::string_view(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(end - block.begin())));
        if (end != block.begin() + read.count) break;
    }
    dos.close(file.handle);
    return 0;
}

bool DosCommands::copyFile(const std::string& from, const std::string& to)
{
    Dos& dos = pc_.dos;
    // The source is opened first, so a missing one leaves the target untouched.
    HandleResult source = dos.openFile(from, ACCESS_READ);
    if (!source.ok()) return false;
    HandleResult target = dos.createFile(to, 0);
    if (!target.ok()) {
        dos.close(source.handle);
        return false;
    }
    std::vector<uint8_t> block(COPY_BLOCK);
    bool written = true;
    for (;;) {
        TransferResult read = dos.read(source.handle, block);
        // A read error counts as a failed copy, unlike a count of 0, which is the normal end of
        // the file.
        if (!read.ok()) written = false;
        if (!read.ok() || read.count == 0) break;
        TransferResult put = dos.write(target.handle, std::span<const uint8_t>(block.data(), read.count));
        // A short write, as on a full disk, is a failure even when the call itself succeeded.
        if (!put.ok() || put.count != read.count) {
            written = false;
            break;
        }
    }
    dos.close(source.handle);
    // A copy cut short must not take the target's place.
    if (!written) {
        dos.abandon(target.handle);
        return false;
    }
    // The copy counts only once the close has succeeded too.
    return dos.close(target.handle).ok();
}

int DosCommands::copy(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.empty()) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    std::string source = names[0];
    AttributeResult sourceKind = pc_.dos.getAttributes(source);
    // A folder as the source stands for the files in it: "COPY SUB" reads "SUB\*.*".
    if (sourceKind.ok() && (sourceKind.attributes & ATTR_DIRECTORY)) source += "\\*.*";
    std::string target = names.size() > 1 ? names[1] : std::string();
    AttributeResult targetKind = pc_.dos.getAttributes(target);
    // Without a target the files go to the current folder under their own names, as the empty
    // prefix leaves the name alone.
    bool intoDirectory = target.empty() || target.back() == '\\' || target.back() == ':' ||
                         (targetKind.ok() && (targetKind.attributes & ATTR_DIRECTORY));
    // The name is appended to the target later, so a folder needs its separator. After a drive
    // colon none is added, as "C:\" would mean the root and not the drive's current folder.
    if (intoDirectory && !target.empty() && target.back() != '\\' && target.back() != ':') target += "\\";

    // Mask 0 asks for ordinary files, so subfolders are not copied.
    std::vector<Found> files = findAll(pc_.dos, source, 0);
    if (files.empty()) {
        out_("File not found - " + names[0] + "\r\n        0 file(s) copied\r\n");
        return 1;
    }
    int copied = 0;
    bool failed = false;
    for (const Found& file : files) {
        std::string from = directoryPart(source) + file.name;
        // With a file as the target its name serves as a pattern: "COPY *.TXT D\*.BAK" takes A.TXT
        // to D\A.BAK.
        std::string to =
            intoDirectory ? target + file.name : directoryPart(target) + patternedName(file.name, namePart(target));
        if (hasWildcards(names[0])) out_(from + std::string(CRLF));
        HostPathResult a = pc_.dos.hostPath(from);
        HostPathResult b = pc_.dos.hostPath(to);
        // Host paths are compared, so two spellings of one file are recognised before copyFile
        // creates the target over its own source. The other files are still copied.
        if (a.ok() && b.ok() && a.path == b.path) {
            out_("File cannot be copied onto itself\r\n");
            failed = true;
            continue;
        }
        if (copyFile(from, to))
            ++copied;
        else
            failed = true;
    }
    out_(rightAligned(std::to_string(copied), 9) + " file(s) copied\r\n");
    // One failed file makes the whole command fail, however many were copied.
    return failed ? 1 : 0;
}

int DosCommands::del(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.empty()) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    std::string spec = names.front();
    AttributeResult kind = pc_.dos.getAttributes(spec);
    // Naming a folder means its files, and through the pattern made here it also leads to the
    // question below.
    if (kind.ok() && (kind.attributes & ATTR_DIRECTORY)) spec += "\\*.*";
    std::string pattern = namePart(spec);
    if (pattern == "*.*" || pattern == "*") {
        out_("All files in directory will be deleted!\r\nAre you sure (Y/N)?");
        // The low byte of a key is its character and the high byte its scan code.
        auto character = static_cast<char>(pc_.readKey() & 0xFF);
        out_(std::string(1, character) + std::string(CRLF));
        // Saying no is not an error: nothing has been searched or deleted yet, and the result is
        // 0.
        if (character != 'y' && character != 'Y') return 0;
    }
    std::vector<Found> files = findAll(pc_.dos, spec, 0);
    if (files.empty()) {
        out_("File not found\r\n");
        return 1;
    }
    bool failed = false;
    for (const Found& file : files) {
        // A file that can't be deleted is reported, and the rest are still tried.
        if (pc_.dos.deleteFile(directoryPart(spec) + file.name).ok()) continue;
        out_("Access denied - " + file.name + std::string(CRLF));
        failed = true;
    }
    return failed ? 1 : 0;
}

int DosCommands::makeDirectory(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.empty()) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    if (pc_.dos.makeDirectory(names.front()).ok()) return 0;
    out_("Unable to create directory\r\n");
    return 1;
}

int DosCommands::removeDirectory(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.empty()) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    if (pc_.dos.removeDirectory(names.front()).ok()) return 0;
    out_("Invalid path, not directory,\r\nor directory not empty\r\n");
    return 1;
}

int DosCommands::rename(std::string_view arguments)
{
    auto [names, switches] = argumentsAndSwitches(arguments);
    if (names.size() < 2) {
        out_("Required parameter missing\r\n");
        return 1;
    }
    // The new name is a name, never a path: REN renames in place.
    const std::string& pattern = names[1];
    if (pattern.find_first_of("\\:") != std::string::npos) {
        out_("Invalid parameter\r\n");
        return 1;
    }
    std::vector<Found> files = findAll(pc_.dos, names[0], 0);
    // No match at all is a failure as well, under the same message.
    bool failed = files.empty();
    for (const Found& file : files) {
        // The folder of the first name goes before both names, so the file stays where it is: "REN
        // T\*.TXT *.OLD" makes T\A.TXT into T\A.OLD.
        std::string directory = directoryPart(names[0]);
        if (!pc_.dos.renameFile(directory + file.name, directory + patternedName(file.name, pattern)).ok())
            failed = true;
    }
    if (failed) out_("Duplicate file name or file not found\r\n");
    return failed ? 1 : 0;
}

int DosCommands::version()
{
    out_(std::string("\r\nvexta DOS Version ") + VEXTA_VERSION_TEXT + "\r\n\r\n");
    return 0;
}

// Names are kept as typed: host programs tell case apart, and so does their environment.
int DosCommands::set(std::string_view arguments)
{
    // Blanks before the name are dropped, those at the end stay part of the value. If nothing but
    // blanks is there, the minimum gives the length and an empty text, which lists the
    // environment.
    std::string_view text = arguments.substr(std::min(arguments.find_first_not_of(BLANKS), arguments.size()));
    if (text.empty()) {
        for (const std::string& entry : environment_) out_(entry + std::string(CRLF));
        return 0;
    }
    size_t equals = text.find('=');
    // A line that starts with the equals sign has no name and is refused, like one without the
    // sign.
    if (equals == std::string_view::npos || equals == 0) {
        out_("Syntax error\r\n");
        return 1;
    }
    std::string name(text.substr(0, equals));
    // The first equals sign divides, so "A=B=C" gives A the value "B=C".
    std::string value(text.substr(equals + 1));
    // The equals sign is part of the comparison, so setting PATH does not remove PATHEXT. Removing
    // before adding keeps one entry for a name.
    std::erase_if(environment_, [&](const std::string& entry) { return entry.starts_with(name + "="); });
    // An empty value ("SET A=") just removes the entry; a changed one moves to the end of the
    // list.
    if (!value.empty()) environment_.push_back(name + "=" + value);
    return 0;
}

}  // namespace vexta
