// DOS paths and wildcards against a drive with a link that leads off it: no name may reach the
// file outside, and every search comes to an end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/find.h"
#include "platform/dos/names.h"
#include "platform/pc.h"
#include "support/testmachine.h"

namespace {

// The bytes of the file outside the drive. They are written without a line end, 13 characters in
// all, so one read into the 64-byte buffer can hold the whole content for the comparison.
constexpr char SECRET[] = "off the drive";

// One machine serves all inputs of the process. It is built on the first call, so its drive and
// DOS state carry over from one input to the next.
vexta::test::TestMachine& drive()
{
    static vexta::test::TestMachine machine;
    return machine;
}

// Runs for every input but builds the tree once, with DIR as the mark that it is there.
void prepare(vexta::test::TestMachine& machine)
{
    const std::filesystem::path& root = machine.drive().root();
    if (std::filesystem::exists(root / "DIR")) return;
    machine.drive().write("A.TXT", "a");
    machine.drive().write("DIR/B.TXT", "b");
    machine.drive().write("DIR/.hidden", "h");
    // The suffix is added to the string, not joined as a path component, so the directory lies
    // beside the root and not in it. Both links lead there, one to the directory and one straight
    // to the file.
    std::filesystem::path outside = root.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret") << SECRET;
    std::filesystem::create_symlink(outside, root / "DIR" / "OUT");
    std::filesystem::create_symlink(outside / "secret", root / "LINK.TXT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexta::test::TestMachine& machine = drive();
    prepare(machine);
    vexta::Dos& dos = machine.pc().dos;
    std::string text(reinterpret_cast<const char*>(data), size);
    // The first NUL divides path from pattern: "A.TXT", NUL, "*.TXT" gives those two. Without a
    // NUL the whole input is the path and the pattern is "*.*".
    size_t split = text.find('\0');
    std::string path = text.substr(0, split);
    std::string pattern = split == std::string::npos ? "*.*" : text.substr(split + 1);

    (void)vexta::matchesPattern(path, pattern);
    (void)dos.getAttributes(path);
    vexta::HandleResult opened = dos.openFile(path, 0);
    if (opened.ok()) {
        std::array<uint8_t, 64> content{};
        vexta::TransferResult read = dos.read(opened.handle, content);
        // Compares just the bytes read, since the rest of the array is zero filling.
        if (std::string(content.begin(), content.begin() + read.count) == SECRET) __builtin_trap();
        dos.close(opened.handle);
    }
    std::array<uint8_t, vexta::LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    int found = 0;
    // 0x37 asks for read-only, hidden, system, directory and archive entries, every DOS attribute
    // but the volume label. The limit of 1000 turns a search that would not end into a trap.
    for (vexta::DosResult r = dos.findFirst(path, 0x37); r.ok() && found < 1000; r = dos.findNext()) ++found;
    if (found >= 1000) __builtin_trap();  // the drive has a handful of names
    return 0;
}
