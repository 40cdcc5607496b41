/*
 * Runs the DOS layer's file calls against a real host directory and checks both sides: what the
 * DOS caller gets back, and what is then on the host disk. Files are put in place with host calls,
 * reached through DOS names often spelled in another case, and inspected again with host calls.
 * Updates are looked at before and after the close, because the close is the step that changes the
 * named file. Tests that need particular devices or handlers build their own machine instead of
 * using the shared fixture. Two table-driven suites vary a single scenario: the critical-error
 * handler's answers, and changes made to a file while an update of it is open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/dos/dos.h"
#include "support/casename.h"
#include "support/dostree.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::contentOf;
using test::TestMachine;

// The span only borrows the text, so the text must outlive it; the string literals passed here do.
// No terminator is counted: "AB" gives two bytes.
std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Reads from the handle's current position, not from the start, so a caller that wants the whole
// file again seeks first. A failed read ends the loop just as the end of the file does and shows
// up as missing text.
std::string readAll(Dos& dos, int handle)
{
    std::string text;
    std::array<uint8_t, 7> block{};  // small blocks: several reads per file
    // With full reads a 19-byte file arrives as 7, 7 and 5 bytes, and the read that returns none
    // ends the loop. Just r.count bytes are appended, since the rest of a part-filled block is
    // left over from the read before.
    for (TransferResult r = dos.read(handle, block); r.ok() && r.count > 0; r = dos.read(handle, block))
        text.append(block.begin(), block.begin() + r.count);
    return text;
}

// Follows links, so a link reports the mode of its target.
mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so results
    // compare directly with octal modes such as 0751.
    return st.st_mode & 07777;
}

// GoogleTest builds a new fixture for each test, so open handles and files on the drive do not
// carry over from one test to the next.
class Handles : public ::testing::Test {
protected:
    Dos& dos() { return machine.pc().dos; }
    const fs::path& root() const { return machine.drive().root(); }
    TestMachine machine;
};

TEST_F(Handles, ReadSeekAndReadOnlyAccess)
{
    machine.drive().write("Docs/Letter.txt", "Dear reader, hello.");
    // The host names are Docs and Letter.txt, so this open succeeds only if every part of the path
    // is found regardless of case.
    HandleResult opened = dos().openFile("c:\\docs\\LETTER.TXT", 0);
    ASSERT_TRUE(opened.ok());
    EXPECT_GE(opened.handle, FIRST_FILE_HANDLE);
    EXPECT_EQ(readAll(dos(), opened.handle), "Dear reader, hello.");

    // The last argument picks the origin: 0 is the start, 1 the current position, 2 the end. The
    // position goes to 5, then 5 + 2 = 7, then 19 - 6 = 13, which leaves "hello." to read.
    EXPECT_EQ(dos().seek(opened.handle, 5, 0).position, 5u);
    EXPECT_EQ(dos().seek(opened.handle, 2, 1).position, 7u);
    EXPECT_EQ(dos().seek(opened.handle, -6, 2).position, 13u);
    EXPECT_EQ(readAll(dos(), opened.handle), "hello.");
    // The read above left the position at 19, so this would land before the start of the file and
    // is refused.
    EXPECT_FALSE(dos().seek(opened.handle, -100, 1).ok());
    EXPECT_EQ(dos().seek(opened.handle, 0, 3).error, DOS_ERROR_INVALID_FUNCTION);

    // Access mode 0 opens for reading alone, so the write is turned away and the host file must
    // come out unchanged at the end.
    EXPECT_EQ(dos().write(opened.handle, bytesOf("x")).error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_TRUE(dos().close(opened.handle).ok());
    EXPECT_EQ(dos().close(opened.handle).error, DOS_ERROR_INVALID_HANDLE);
    // The handle is checked even when there is no room to read into; a closed handle must not pass
    // as a read of zero bytes.
    EXPECT_EQ(dos().read(opened.handle, std::span<uint8_t>()).error, DOS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(contentOf(root() / "Docs/Letter.txt"), "Dear reader, hello.");
}

TEST_F(Handles, OpenRefusals)
{
    machine.drive().write("Docs/a.txt", "");
    // The owner may read but not write, so the file refuses mode 2 below and still opens for
    // reading.
    fs::permissions(machine.drive().write("ro.txt", "r"), fs::perms::owner_read);
    struct Case {
        const char* path;
        uint8_t mode;
        uint16_t error;
    };
    // A missing last part and a missing directory give different errors. DOCS\A.TXT exists, so
    // there the undefined mode 3 alone is the cause, and DOCS\*.TXT fails although a file would
    // match it: an open does not expand patterns.
    for (const Case& c :
         {Case{"MISSING.TXT", 0, DOS_ERROR_FILE_NOT_FOUND}, Case{"NOWHERE\\A.TXT", 0, DOS_ERROR_PATH_NOT_FOUND},
          Case{"DOCS", 0, DOS_ERROR_ACCESS_DENIED}, Case{"DOCS\\*.TXT", 0, DOS_ERROR_FILE_NOT_FOUND},
          Case{"RO.TXT", 2, DOS_ERROR_ACCESS_DENIED}, Case{"DOCS\\A.TXT", 3, DOS_ERROR_INVALID_ACCESS},
          Case{"EMMXXXX0", 0, DOS_ERROR_FILE_NOT_FOUND}})
        EXPECT_EQ(dos().openFile(c.path, c.mode).error, c.error) << c.path;
    // The low bits of 0x40 are still 0, read access, which is why the read-only file opens.
    EXPECT_TRUE(dos().openFile("RO.TXT", 0x40).ok()) << "sharing bits are ignored";
}

TEST_F(Handles, LinksToFilesReadOnlyWhileTheyStayOnTheDrive)
{
    test::TempDrive outside;
    fs::path secret = outside.write("secret.txt", "outside");
    machine.drive().write("real.txt", "inside");
    fs::create_symlink("real.txt", root() / "relative");
    // The target is a full host path but lies within the drive, so it is allowed: what counts is
    // where the link ends, not how it is written.
    fs::create_symlink(root() / "real.txt", root() / "absolute");
    fs::create_symlink(secret, root() / "away");
    // A relative target starts at the link's own directory. The ".." leaves the drive's root, and
    // the rest comes down into the other temporary drive, which relies on both having the same
    // parent directory.
    fs::create_symlink("../" + outside.root().filename().string() + "/secret.txt", root() / "climb");
    for (const char* link : {"RELATIVE", "ABSOLUTE"}) {
        HandleResult opened = dos().openFile(link, 0);
        ASSERT_TRUE(opened.ok()) << link;
        EXPECT_EQ(readAll(dos(), opened.handle), "inside");
        dos().close(opened.handle);
    }
    // Both links lead to a file that exists, and the answer is a refusal, not a missing file.
    EXPECT_EQ(dos().openFile("AWAY", 0).error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(dos().openFile("CLIMB", 0).error, DOS_ERROR_ACCESS_DENIED);
}

// Writes go to a private copy that takes the file's place on close, mode kept; until then the
// file is as it was, and a reader that had it open keeps what it read.
TEST_F(Handles, SafeWriteReplacesTheFileOnClose)
{
    fs::path file = machine.drive().write("VEXTA.EXE", "0123456789");
    ::chmod(file.c_str(), 0751);
    // Opened before the update but not read until after the close. If the close rewrote the file
    // in place instead of putting another under its name, this stream would see the new bytes.
    std::ifstream earlier(file, std::ios::binary);

    HandleResult opened = dos().openFile("VEXTA.EXE", 2);
    ASSERT_TRUE(opened.ok());
    ASSERT_EQ(dos().seek(opened.handle, 4, 0).position, 4u);
    EXPECT_EQ(dos().write(opened.handle, bytesOf("AB")).count, 2);
    // The written bytes are visible through the handle but not under the file's name until the
    // close.
    EXPECT_EQ(contentOf(file), "0123456789");
    EXPECT_EQ(dos().seek(opened.handle, 0, 0).position, 0u);
    // Two bytes written at position 4 replace "45" and leave the rest: "0123" + "AB" + "6789".
    EXPECT_EQ(readAll(dos(), opened.handle), "0123AB6789");
    ASSERT_TRUE(dos().close(opened.handle).ok());

    EXPECT_EQ(contentOf(file), "0123AB6789");
    // 0751 is an unlikely default, so a copy made without carrying the mode over would be noticed.
    EXPECT_EQ(modeOf(file), 0751u);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "0123456789");
    // The whole root is listed, so a private copy left behind under any name fails the test.
    EXPECT_EQ(test::hostListing(root()), std::vector<std::string>{"VEXTA.EXE"});
}

TEST_F(Handles, AnInterruptedWriteLeavesTheOriginalIntact)
{
    fs::path file = machine.drive().write("SETTINGS.DAT", "original");
    {
        // The inner scope destroys this second Dos while both its handles are open. Its end must
        // discard the pending copies, not save them as a close would.
        Dos abandoned(machine);  // a run that ends without closing
        HandleResult opened = abandoned.openFile("SETTINGS.DAT", 2);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(abandoned.write(opened.handle, bytesOf("half-wri")).count, 8);
        // A created file follows the same rule as an updated one: without a close its name must
        // not appear on the drive.
        HandleResult created = abandoned.createFile("NEW.DAT");
        ASSERT_TRUE(created.ok());
        abandoned.write(created.handle, bytesOf("partial"));
    }
    EXPECT_EQ(contentOf(file), "original");
    EXPECT_EQ(test::hostListing(root()), std::vector<std::string>{"SETTINGS.DAT"});
}

TEST_F(Handles, AnAbandonedHandleLeavesTheFileAsItWasAndIsFree)
{
    fs::path file = machine.drive().write("SETTINGS.DAT", "original");
    HandleResult opened = dos().openFile("SETTINGS.DAT", 2);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(dos().write(opened.handle, bytesOf("half")).count, 4);
    // Unlike close, this gives up the handle without putting the copy in the file's place. The
    // number is free at once: a close on it fails, and the next open gets the same number.
    dos().abandon(opened.handle);
    EXPECT_EQ(contentOf(file), "original");
    EXPECT_EQ(test::hostListing(root()), std::vector<std::string>{"SETTINGS.DAT"});
    EXPECT_EQ(dos().close(opened.handle).error, DOS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(dos().openFile("SETTINGS.DAT", 0).handle, opened.handle);
}

TEST_F(Handles, AFailedReplaceIsReportedAndLeavesNoCopy)
{
    fs::path file = machine.drive().write("REPORT.TXT", "original");
    HandleResult opened = dos().openFile("REPORT.TXT", 2);
    ASSERT_TRUE(opened.ok());
    dos().write(opened.handle, bytesOf("changed"));
    // The file is removed and a directory of the same name is put there with something in it, so
    // the copy cannot take that name at the close.
    fs::remove(file);  // something else takes the name meanwhile
    machine.drive().write("REPORT.TXT/inside", "kept");
    EXPECT_FALSE(dos().close(opened.handle).ok());
    EXPECT_EQ(contentOf(root() / "REPORT.TXT/inside"), "kept");
    // The listing shows just the directory, so the copy must be removed even when the close fails.
    EXPECT_EQ(test::hostListing(root()), std::vector<std::string>{"REPORT.TXT"});
}

TEST_F(Handles, WriteOfNoBytesSetsTheEndOfTheFile)
{
    fs::path file = machine.drive().write("LOG.TXT", "keep this, drop that");
    HandleResult opened = dos().openFile("LOG.TXT", 2);
    ASSERT_TRUE(opened.ok());
    // Position 9 is just behind "keep this". The empty write cuts the file there and drops ", drop
    // that"; it is not a call without effect.
    dos().seek(opened.handle, 9, 0);
    EXPECT_TRUE(dos().write(opened.handle, {}).ok());
    ASSERT_TRUE(dos().close(opened.handle).ok());
    EXPECT_EQ(contentOf(file), "keep this");
}

TEST_F(Handles, CreateTruncatesAndCreateNewNeverReplaces)
{
    fs::path file = machine.drive().write("vext.bat", "old contents");
    ::chmod(file.c_str(), 0700);
    // The host name is in lower case. The create must take over that file and its mode, not add a
    // second one that differs in case.
    HandleResult created = dos().createFile("VEXT.BAT");
    ASSERT_TRUE(created.ok());
    // The new text has 8 bytes against the old 12, so without truncation a tail of the old
    // contents would remain.
    dos().write(created.handle, bytesOf("ECHO OFF"));
    ASSERT_TRUE(dos().close(created.handle).ok());
    EXPECT_EQ(contentOf(file), "ECHO OFF");
    EXPECT_EQ(modeOf(file), 0700u);

    EXPECT_EQ(dos().createNewFile("vext.bat").error, DOS_ERROR_FILE_EXISTS);
    // Both calls succeed because the name is not on the drive until a close puts it there. The
    // first close takes it, and the second must then fail rather than replace "first".
    HandleResult first = dos().createNewFile("LETTER.STP");
    HandleResult second = dos().createNewFile("LETTER.STP");
    ASSERT_TRUE(first.ok() && second.ok());
    dos().write(first.handle, bytesOf("first"));
    dos().write(second.handle, bytesOf("second"));
    EXPECT_TRUE(dos().close(first.handle).ok());
    EXPECT_EQ(dos().close(second.handle).error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(contentOf(root() / "LETTER.STP"), "first");

    // The attribute holds for the finished file, not for the handle that makes it: this handle can
    // still write, while a later create over the file is refused.
    HandleResult readOnly = dos().createFile("FIXED.DAT", ATTR_READ_ONLY);
    ASSERT_TRUE(readOnly.ok());
    EXPECT_EQ(dos().write(readOnly.handle, bytesOf("data")).count, 4);
    ASSERT_TRUE(dos().close(readOnly.handle).ok());
    // The archive bit is reported although the create asked for read-only alone.
    EXPECT_EQ(dos().getAttributes("FIXED.DAT").attributes, ATTR_READ_ONLY | ATTR_ARCHIVE);
    EXPECT_EQ(dos().createFile("FIXED.DAT").error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(dos().createFile("NOWHERE\\X.DAT").error, DOS_ERROR_PATH_NOT_FOUND);
    // A pattern in a name to be created counts as a bad path, whereas openFile reports a pattern
    // as a missing file.
    EXPECT_EQ(dos().createFile("A*.DAT").error, DOS_ERROR_PATH_NOT_FOUND);
}

TEST_F(Handles, DeleteAndRename)
{
    machine.drive().write("Docs/a.txt", "a");
    machine.drive().write("b.txt", "b");
    fs::permissions(machine.drive().write("ro.txt", ""), fs::perms::owner_read);
    struct Case {
        const char* path;
        uint16_t error;
    };
    // The pattern matches files in the root and still deletes none of them.
    for (const Case& c : {Case{"MISSING", DOS_ERROR_FILE_NOT_FOUND}, Case{"DOCS", DOS_ERROR_ACCESS_DENIED},
                          Case{"RO.TXT", DOS_ERROR_ACCESS_DENIED}, Case{"*.TXT", DOS_ERROR_FILE_NOT_FOUND},
                          Case{"NOWHERE\\A", DOS_ERROR_PATH_NOT_FOUND}})
        EXPECT_EQ(dos().deleteFile(c.path).error, c.error) << c.path;
    EXPECT_TRUE(fs::exists(root() / "ro.txt"));

    // A rename never replaces: the existing target is refused and keeps its contents.
    EXPECT_EQ(dos().renameFile("B.TXT", "DOCS\\A.TXT").error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(contentOf(root() / "Docs/a.txt"), "a");
    EXPECT_EQ(dos().renameFile("MISSING", "X").error, DOS_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(dos().renameFile("B.TXT", "NOWHERE\\B.TXT").error, DOS_ERROR_PATH_NOT_FOUND);
    // A rename may move a file to another directory. The new name is stored as spelled in the
    // call, while DOCS resolves to the existing Docs.
    ASSERT_TRUE(dos().renameFile("b.txt", "DOCS\\CONFIG.VX2").ok());
    EXPECT_EQ(contentOf(root() / "Docs/CONFIG.VX2"), "b");

    ASSERT_TRUE(dos().deleteFile("docs\\A.TXT").ok());
    EXPECT_FALSE(fs::exists(root() / "Docs/a.txt"));
}

// A name of a file that has others goes as it is, read-only or not, and the mode they share
// stays; a file of one name keeps the DOS rule that a read-only file is not deleted.
TEST_F(Handles, ASharedNameIsDeletedWithoutItsModeAndALoneOneIsRefused)
{
    fs::path shared = machine.drive().write("shared.txt", "two names");
    // Both names now belong to one file with one mode, so the chmod below makes both read-only.
    fs::create_hard_link(shared, root() / "other.txt");
    ::chmod(shared.c_str(), 0444);
    fs::permissions(machine.drive().write("alone.txt", ""), fs::perms::owner_read);
    // Writing a file below Dir is what creates the directory.
    machine.drive().write("Dir/x", "");
    struct Case {
        const char* path;
        uint16_t error;
        uint64_t links;
    };
    // A directory counts as 1 whatever the host says of its links, and a name that is missing or a
    // pattern counts as 0. With a count of 1 the read-only file is refused as in deleteFile.
    for (const Case& c : {Case{"ALONE.TXT", DOS_ERROR_ACCESS_DENIED, 1}, Case{"DIR", DOS_ERROR_ACCESS_DENIED, 1},
                          Case{"MISSING", DOS_ERROR_FILE_NOT_FOUND, 0}, Case{"*.TXT", DOS_ERROR_FILE_NOT_FOUND, 0}}) {
        EXPECT_EQ(dos().linkCount(c.path).count, c.links) << c.path;
        EXPECT_EQ(dos().deleteSharedName(c.path).error, c.error) << c.path;
    }
    EXPECT_TRUE(fs::exists(root() / "alone.txt"));
    EXPECT_EQ(dos().linkCount("SHARED.TXT").count, 2u);
    // With two names the delete goes through although the mode is 0444. Making the file writable
    // first would show in the mode of other.txt, which is checked below.
    ASSERT_TRUE(dos().deleteSharedName("SHARED.TXT").ok());
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_EQ(modeOf(root() / "other.txt"), 0444u);
    EXPECT_EQ(contentOf(root() / "other.txt"), "two names");
    EXPECT_EQ(dos().deleteSharedName("OTHER.TXT").error, DOS_ERROR_ACCESS_DENIED) << "now its only name";
}

TEST_F(Handles, AttributesGetAndSet)
{
    fs::path file = machine.drive().write("plain.txt", "");
    ::chmod(file.c_str(), 0644);
    machine.drive().write("Dir/x", "");
    EXPECT_EQ(dos().getAttributes("PLAIN.TXT").attributes, ATTR_ARCHIVE);
    EXPECT_EQ(dos().getAttributes("DIR").attributes, ATTR_DIRECTORY);
    EXPECT_EQ(dos().getAttributes("MISSING").error, DOS_ERROR_FILE_NOT_FOUND);
    // The root of the drive is not reported as a directory like DIR; it has no attributes to give.
    EXPECT_EQ(dos().getAttributes("C:\\").error, DOS_ERROR_PATH_NOT_FOUND);

    // Hidden and system are accepted but not kept: the next query returns read-only and archive
    // alone.
    ASSERT_TRUE(dos().setAttributes("PLAIN.TXT", ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM).ok());
    // Read-only is held in the host's write permission: setting it turns 0644 into 0444, and
    // clearing it gives write access back to the owner alone.
    EXPECT_EQ(modeOf(file), 0444u);
    EXPECT_EQ(dos().getAttributes("PLAIN.TXT").attributes, ATTR_READ_ONLY | ATTR_ARCHIVE);
    EXPECT_EQ(dos().deleteFile("PLAIN.TXT").error, DOS_ERROR_ACCESS_DENIED);
    ASSERT_TRUE(dos().setAttributes("PLAIN.TXT", ATTR_ARCHIVE).ok());
    EXPECT_EQ(modeOf(file), 0644u);
    EXPECT_TRUE(dos().deleteFile("PLAIN.TXT").ok());

    EXPECT_EQ(dos().setAttributes("DIR", ATTR_DIRECTORY).error, DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(dos().setAttributes("MISSING", 0).error, DOS_ERROR_FILE_NOT_FOUND);
}

TEST_F(Handles, HandlesRunOutAtTwenty)
{
    machine.drive().write("A.TXT", "");
    std::vector<int> handles;
    // One open per number from FIRST_FILE_HANDLE up to MAX_HANDLES fills the table. The same file
    // serves for all, since each open takes a handle of its own.
    for (int i = FIRST_FILE_HANDLE; i < MAX_HANDLES; ++i) {
        HandleResult opened = dos().openFile("A.TXT", 0);
        ASSERT_TRUE(opened.ok());
        handles.push_back(opened.handle);
    }
    EXPECT_EQ(dos().openFile("A.TXT", 0).error, DOS_ERROR_TOO_MANY_FILES);
    // This leaves exactly one free number, so the next open must return it.
    dos().close(handles[3]);
    EXPECT_EQ(dos().openFile("A.TXT", 0).handle, handles[3]);
}

TEST(Devices, EmsDriverNameOpensOnlyWhenTheMachineHasOne)
{
    TestMachine without;
    // Without the driver the name is looked up like a file's, and programs that probe for EMS by
    // opening it see it missing.
    EXPECT_EQ(without.pc().dos.openFile("EMMXXXX0", 0).error, DOS_ERROR_FILE_NOT_FOUND);
    TestMachine with(HostChoices{.ems = true});
    HandleResult opened = with.pc().dos.openFile("EMMXXXX0", 0);
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(with.pc().dos.close(opened.handle).ok());
}

TEST(Devices, DeviceNamesWinOverFilesAnywhere)
{
    TestMachine machine(HostChoices{.printer = true});
    // A host file really has the device's name, so the open of DOCS\NUL below could reach it if
    // files were looked up first.
    machine.drive().write("Docs/nul", "not the device");
    Dos& dos = machine.pc().dos;
    // Neither the directory nor the extension hides the device name. Mode 1 is write access.
    HandleResult printer = dos.openFile("C:\\DOCS\\PRN.TXT", 1);
    ASSERT_TRUE(printer.ok());
    EXPECT_EQ(dos.write(printer.handle, bytesOf("page")).count, 4);
    // STDPRN needs no open and leads to the same printer, so the two writes arrive as "page" and
    // "!" in that order.
    EXPECT_EQ(dos.write(STDPRN, bytesOf("!")).count, 1);
    HandleResult null = dos.openFile("DOCS\\NUL", 2);
    ASSERT_TRUE(null.ok());
    EXPECT_EQ(dos.write(null.handle, bytesOf("gone")).count, 4);
    dos.close(null.handle);
    EXPECT_EQ(contentOf(machine.drive().root() / "Docs/nul"), "not the device");
    EXPECT_EQ(std::string(machine.printerOutput().begin(), machine.printerOutput().end()), "page!");
}

struct CriticalCase {
    const char* name;
    std::vector<CriticalAction> answers;  // the handler's answers in turn; none: no handler
    uint16_t error;
    // What the write tells its caller, which can differ from what was printed: Ignore reports 10
    // bytes while none reach the printer.
    uint16_t count;
    size_t printed;
};

class PrinterWrites : public ::testing::TestWithParam<CriticalCase> {};

// A printer that is not ready reaches the installed critical-error handler, and the write ends
// as the handler says; Retry tries again, and here the printer comes back in time.
TEST_P(PrinterWrites, FailureReachesTheCriticalErrorHandler)
{
    const CriticalCase& c = GetParam();
    TestMachine machine(HostChoices{.printer = true});
    machine.setPrinterReady(false);
    Dos& dos = machine.pc().dos;
    std::vector<std::string> calls;
    // With no answers in the row no handler is installed, and the write must then end as it does
    // for Fail.
    if (!c.answers.empty())
        dos.setCriticalErrorHandler([&](const CriticalError& error) {
            calls.emplace_back(error.device);
            EXPECT_TRUE(error.writing);
            // The call is already counted, so the first one takes answer 0. The minimum stays on
            // the last answer if the handler is called too often, so a surplus call shows in the
            // count below instead of reading past the end.
            CriticalAction answer = c.answers[std::min(calls.size(), c.answers.size()) - 1];
            // The printer comes back with the last answer. For two retries the first attempt again
            // finds it down and the second delivers all 10 bytes; Ignore and Fail do not try
            // again, so nothing is printed.
            if (calls.size() == c.answers.size()) machine.setPrinterReady(true);
            return answer;
        });
    TransferResult written = dos.write(STDPRN, bytesOf("0123456789"));
    EXPECT_EQ(written.error, c.error);
    EXPECT_EQ(written.count, c.count);
    EXPECT_EQ(calls.size(), c.answers.size());
    EXPECT_EQ(machine.printerOutput().size(), c.printed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, PrinterWrites,
    ::testing::Values(CriticalCase{"NoHandlerFails", {}, DOS_ERROR_FAIL_ON_INT24, 0, 0},
                      CriticalCase{"Ignore", {CriticalAction::Ignore}, DOS_ERROR_NONE, 10, 0},
                      CriticalCase{"Fail", {CriticalAction::Fail}, DOS_ERROR_FAIL_ON_INT24, 0, 0},
                      CriticalCase{"RetryThenDelivered", {CriticalAction::Retry, CriticalAction::Retry}, DOS_ERROR_NONE, 10, 10}),
    test::ByName{});
// clang-format on

TEST(Devices, AbortFromTheHandlerEndsTheProgram)
{
    // No printer is chosen for this machine, so the write to STDPRN is what brings up the critical
    // error.
    TestMachine machine;
    machine.pc().dos.setCriticalErrorHandler([](const CriticalError&) { return CriticalAction::Abort; });
    // The write has to happen inside run, since Abort ends the program instead of returning to the
    // caller; run reports how it ended.
    test::RunResult result = machine.run([](Shell& shell) { shell.pc.dos.write(STDPRN, bytesOf("x")); });
    EXPECT_EQ(result.how, test::RunEnd::Terminated);
}

// A name that turns into a link to a file off the drive between the look-up and the change
// must not carry the change through: the file outside keeps its mode however the race falls.
TEST_F(Handles, SetAttributesNeverFollowsANameSwappedForALink)
{
    // A sibling of the root whose name merely begins like it, so it is off the drive. It is made
    // by hand and has to be removed by hand at the end.
    fs::path outside = fs::path(root().string() + "-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "not on the drive";
    fs::permissions(outside / "secret.txt", fs::perms(0644));
    std::atomic<bool> done{false};
    // Each round makes target.txt a plain file and then a link to the outside file. Both are
    // prepared under another name and renamed over it, so once it exists the name is never missing
    // between the two states.
    std::thread swapper([&] {
        while (!done) {
            std::ofstream(root() / "plain.new") << "x";
            fs::rename(root() / "plain.new", root() / "target.txt");
            fs::create_symlink(outside / "secret.txt", root() / "link.new");
            fs::rename(root() / "link.new", root() / "target.txt");
        }
    });
    // Stops at the first change of the outside mode or after 20000 tries. The result of a call is
    // ignored, because it may meet a file, a link or no name yet, depending on the moment.
    for (int i = 0; i < 20000 && modeOf(outside / "secret.txt") == 0644; ++i)
        (void)dos().setAttributes("TARGET.TXT", ATTR_READ_ONLY);
    done = true;
    // The thread uses locals of this test and the outside directory, so it must have ended before
    // the directory is removed and the test returns.
    swapper.join();
    EXPECT_EQ(modeOf(outside / "secret.txt"), 0644u);
    fs::remove_all(outside);
}

// An update replaces its file only while the file is as it was opened: a change another
// program made in the meantime fails the later save instead of being lost.
struct MeanwhileCase {
    const char* name;
    // Runs after the update is opened and before it writes. It gets the DOS calls for a change
    // through a second handle and the host path for a change from outside.
    std::function<void(Dos&, const fs::path&)> meanwhile;
    std::string expected;  // the file after the update's close
    bool closes;
};

class UpdateRace : public ::testing::TestWithParam<MeanwhileCase> {};

TEST_P(UpdateRace, NeverLosesTheOtherChange)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    machine.drive().write("SELF.EXE", "original");
    HandleResult update = dos.openFile("SELF.EXE", 2);
    ASSERT_TRUE(update.ok());
    GetParam().meanwhile(dos, machine.drive().root() / "SELF.EXE");
    // The write succeeds even when the file has changed, because it goes to the private copy; the
    // clash is reported by the close.
    ASSERT_TRUE(dos.write(update.handle, bytesOf("update")).ok());
    EXPECT_EQ(dos.close(update.handle).ok(), GetParam().closes);
    EXPECT_EQ(contentOf(machine.drive().root() / "SELF.EXE").substr(0, GetParam().expected.size()),
              GetParam().expected);
    // Saved or refused, the update must leave no copy beside the file.
    EXPECT_EQ(test::hostListing(machine.drive().root()), std::vector<std::string>{"SELF.EXE"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Meanwhile, UpdateRace,
    ::testing::Values(
        MeanwhileCase{"nothing", [](Dos&, const fs::path&) {}, "updateal", true},
        MeanwhileCase{"another_update_saved_first",
                      [](Dos& dos, const fs::path&) {
                          // Opened later but closed first, so this one saves: 5 bytes over
                          // "original" give "FIRSTnal", and the outer update becomes the outdated
                          // one.
                          HandleResult first = dos.openFile("SELF.EXE", 2);
                          ASSERT_TRUE(first.ok());
                          ASSERT_TRUE(dos.write(first.handle, bytesOf("FIRST")).ok());
                          ASSERT_TRUE(dos.close(first.handle).ok());
                      },
                      "FIRSTnal", false},
        MeanwhileCase{"rewritten_in_place",
                      [](Dos&, const fs::path& file) {
                          // Opening for both reading and writing does not truncate. The file stays
                          // the same host file with the same 8 bytes of length, so neither its
                          // identity nor its size gives the change away.
                          std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
                          out.write("IN", 2);
                      },
                      "INiginal", false},
        MeanwhileCase{"replaced_by_another_file",
                      [](Dos&, const fs::path& file) {
                          // The temporary stream is closed at the end of this statement, so the
                          // text is complete before the rename. The new file is again 8 bytes
                          // long, so its size does not tell it from the old one.
                          std::ofstream(file.string() + ".new") << "replaced";
                          fs::rename(file.string() + ".new", file);
                      },
                      "replaced", false}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
