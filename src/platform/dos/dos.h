#ifndef VEXTA_PLATFORM_DOS_DOS_H
#define VEXTA_PLATFORM_DOS_DOS_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/exec.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/memory.h"
#include "platform/dos/paths.h"
#include "platform/dos/results.h"
#include "platform/host.h"

namespace vexta {

inline constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0600;
// The largest DOS environment block.
inline constexpr size_t ENVIRONMENT_BLOCK_LIMIT = 0x8000;
inline constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
inline constexpr uint16_t PSP_TAIL = 0x80;
inline constexpr int MAX_TAIL = 126;

// The list of lists (function 52h) lies in DOS's own memory, below the arena; the word at
// LOL_EXTENDED_KB holds the extended memory size in KB that DOS recorded at boot.
inline constexpr uint16_t LIST_OF_LISTS_SEGMENT = 0x0100;
inline constexpr uint16_t LIST_OF_LISTS_OFFSET = 0x0026;
inline constexpr uint16_t LOL_EXTENDED_KB = 0x45;

inline constexpr int STDOUT = 1;
inline constexpr int STDERR = 2;
inline constexpr int STDPRN = 4;

// DOS function 4Ch unwinds to whoever started the program with this.
struct ProgramTerminated {
    uint8_t returnCode;
};

// What DOS tells the critical-error handler (interrupt 24h), and the handler's answer in AL.
inline constexpr uint8_t CRITICAL_NOT_READY = 0x02;
enum class CriticalAction : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };
struct CriticalError {
    bool writing = true;
    uint8_t code = CRITICAL_NOT_READY;  // the low byte of DI
    std::string_view device;
};
using CriticalErrorHandler = std::function<CriticalAction(const CriticalError&)>;

// The DOS kernel of the model PC: the process the system runs as (PSP, environment, memory
// block), date and time, the Ctrl-Break state, the handles, files, directories and searches
// over drive C:, the devices and termination.
class Dos {
public:
    explicit Dos(Host& host);
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    ConventionalMemory memory;

    // The loader: environment strings (COMSPEC first, as the host builds them), the program's
    // own path after them, and the command tail in the PSP.
    void load(const std::vector<std::string>& environment, std::string_view programPath, std::string_view tail);
    uint16_t pspSegment() const { return psp_; }  // function 62h
    uint16_t environmentSegment() const { return memory.word(psp_, PSP_ENVIRONMENT); }

    LocalDateTime date() const { return host_.localTime(); }  // 2Ah
    LocalDateTime time() const { return host_.localTime(); }  // 2Ch

    struct SegmentOffset {
        uint16_t segment;
        uint16_t offset;
    };
    SegmentOffset listOfLists() const { return {LIST_OF_LISTS_SEGMENT, LIST_OF_LISTS_OFFSET}; }  // 52h

    uint8_t breakState() const { return breakState_; }                  // 33h/00h
    void setBreakState(uint8_t state) { breakState_ = state ? 1 : 0; }  // 33h/01h

    MemoryResult resizeBlock(uint16_t segment, uint16_t paragraphs) { return memory.resize(segment, paragraphs); }
    MemoryResult allocate(uint16_t paragraphs) { return memory.allocate(paragraphs); }

    // Files. Paths are ASCIIZ texts: whatever follows a zero byte is not read.
    HandleResult openFile(std::string_view path, uint8_t accessMode);  // 3Dh
    // A file of the host by its host path, on drive C: or not: the program's own executable.
    HandleResult openHostFile(const std::filesystem::path& file, uint8_t accessMode);
    HandleResult createFile(std::string_view path, uint8_t attributes = 0);     // 3Ch
    HandleResult createNewFile(std::string_view path, uint8_t attributes = 0);  // 5Bh
    TransferResult read(int handle, std::span<uint8_t> buffer);                 // 3Fh
    TransferResult write(int handle, std::span<const uint8_t> bytes);           // 40h
    SeekResult seek(int handle, int32_t offset, uint8_t method);                // 42h
    DosResult close(int handle);                                                // 3Eh
    // Closes a handle without putting what was written in the file's place: the file stays as
    // it was. For a write that went wrong half-way.
    void abandon(int handle);
    DosResult deleteFile(std::string_view path);                         // 41h
    DosResult renameFile(std::string_view from, std::string_view to);    // 56h
    AttributeResult getAttributes(std::string_view path);                // 43h/00h
    DosResult setAttributes(std::string_view path, uint8_t attributes);  // 43h/01h
    void printString(std::span<const uint8_t> textUpToDollar);           // 09h
    // Writes what the drive holds in memory to its disk: renames and closed files included.
    void resetDisk();  // 0Dh

    // Drives and directories. Drive numbers: 0 = A: for 19h and 0Eh; 0 = default, 3 = C: for
    // 47h and 36h.
    uint8_t currentDrive() const { return DRIVE_C; }            // 19h
    uint8_t selectDrive(uint8_t drive);                         // 0Eh
    DirectoryResult currentDirectory(uint8_t drive = 0) const;  // 47h
    DosResult changeDirectory(std::string_view path);           // 3Bh
    DosResult makeDirectory(std::string_view path);             // 39h
    DosResult removeDirectory(std::string_view path);           // 3Ah
    DiskSpaceResult diskFreeSpace(uint8_t drive = 0);           // 36h
    // The file system mounted where a directory lies, as JOIN shows a drive as a directory: two
    // directories have the same volume only when they are on the same mount. A tool that works
    // on a branch keeps to the branch's own volume.
    VolumeResult volumeOf(std::string_view path);
    // A host file may have other names than this one (hard links), and its attributes are theirs
    // as well. deleteSharedName removes this one name of such a file, read-only or not, since
    // removing a name changes only its folder; a file of one name is refused (access denied),
    // as DOS deletes no read-only file.
    LinkCountResult linkCount(std::string_view path);
    DosResult deleteSharedName(std::string_view path);

    // Searches fill the disk transfer area, a buffer of the system of at least 43 bytes.
    void setDta(std::span<uint8_t> area) { dta_ = area; }      // 1Ah
    std::span<uint8_t> dta() const { return dta_; }            // 2Fh
    DosResult findFirst(std::string_view spec, uint8_t mask);  // 4Eh
    // Find-first of only the entries that have every attribute of required as well, as the
    // long-name find-first (714Eh) takes them in CH: a walker that wants directories alone
    // then costs no lookup of the files among them.
    DosResult findFirst(std::string_view spec, uint8_t mask, uint8_t required);
    DosResult findNext();  // 4Fh

    // The critical-error vector (interrupt 24h): set with 25h, read with 35h.
    void setCriticalErrorHandler(CriticalErrorHandler handler) { criticalError_ = std::move(handler); }
    const CriticalErrorHandler& criticalErrorHandler() const { return criticalError_; }

    // For the host side of the model PC (the interpreter, the console).
    HostPathResult hostPath(std::string_view path, Links links = Links::Stay);
    std::filesystem::path currentHostDirectory() const { return drive_->hostPathOf(currentDirectory_); }

    [[noreturn]] void terminate(uint8_t returnCode);  // 4Ch

    // 4Bh/00h: runs a program with the parameter block at segment:offset; a DOS error code.
    uint16_t exec(std::string_view program, uint16_t blockSegment, uint16_t blockOffset)
    {
        return execService.load(memory, program, blockSegment, blockOffset);
    }
    ExecService execService;
    // The console device: what goes to handles 1 and 2 is shown there as well.
    std::function<void(std::span<const uint8_t>)> console;

private:
    DosPath parse(std::string_view path) const { return parseDosPath(path, currentDirectory_); }
    OpenFile* file(int handle);
    HandleResult adopt(OpenFile file);
    HandleResult openDevice(Device device, bool forWriting);
    HandleResult adoptFile(FileResult opened, bool readable, bool writable);
    HandleResult createAside(std::string_view path, uint8_t attributes, bool replace);
    TransferResult writePrinter(std::span<const uint8_t> bytes);

    Host& host_;
    bool emsPresent_;
    uint16_t extendedKb_;
    uint16_t psp_ = 0;
    uint8_t breakState_ = 1;
    std::unique_ptr<Drive> drive_;
    std::vector<std::string> currentDirectory_;  // host spelling, below the root
    Searches searches_{*drive_};
    std::array<std::optional<OpenFile>, MAX_HANDLES> files_;
    std::array<uint8_t, 128> defaultDta_{};  // PSP:0080h, until the program sets its own
    std::span<uint8_t> dta_{defaultDta_};
    CriticalErrorHandler criticalError_;
};

}  // namespace vexta

#endif
