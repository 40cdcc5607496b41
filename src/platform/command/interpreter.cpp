#include "platform/command/interpreter.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "platform/command/commandsyntax.h"
#include "platform/command/doscommands.h"
#include "platform/command/exitanycase.h"
#include "platform/command/usershell.h"
#include "platform/console/console.h"
#include "platform/pc.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BLANKS = COMMAND_BLANKS;
constexpr std::string_view CRLF = "\r\n";
// The shell that runs host programs and lines in the host's own syntax.
constexpr std::string_view HOST_SHELL = "/bin/sh";
constexpr std::array<std::string_view, 3> PROGRAM_EXTENSIONS{".COM", ".EXE", ".BAT"};

bool sameName(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

std::string_view trimLeft(std::string_view text)
{
    size_t start = text.find_first_not_of(BLANKS);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view trim(std::string_view text)
{
    text = trimLeft(text);
    size_t end = text.find_last_not_of(BLANKS);
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The first word of a line and the rest after it. DOS ends a command name at a blank, and the
// built-in commands also at a switch, a backslash or a dot ("CD\", "CD..", "ECHO.").
std::pair<std::string_view, std::string_view> splitCommand(std::string_view line)
{
    size_t end = line.find_first_of(BLANKS);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(0, end);
    for (std::string_view builtin : {"CD", "CHDIR", "ECHO", "DIR"}) {
        if (word.size() > builtin.size() && sameName(word.substr(0, builtin.size()), builtin) &&
            std::string_view("\\./").find(word[builtin.size()]) != std::string_view::npos)
            return {word.substr(0, builtin.size()), line.substr(builtin.size())};
    }
    return {word, line.substr(end)};
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool hasExtension(std::string_view name, std::string_view extension)
{
    return name.size() > extension.size() && sameName(name.substr(name.size() - extension.size()), extension);
}

// COMMAND, COMMAND.COM, and either at the root of C: name the interpreter.
bool namesInterpreter(std::string_view word)
{
    std::string name = upperCase(word);
    if (name.starts_with("C:")) name.erase(0, 2);
    if (name.starts_with("\\")) name.erase(0, 1);
    return name == "COMMAND" || name == "COMMAND.COM";
}

// A line that begins with a name in double quotes, as a path with blanks is written: the name
// without its quotes, and what follows the closing quote. Nothing when the line does not begin
// so, or the quotes do not close a word of their own.
std::optional<std::pair<std::string_view, std::string_view>> quotedName(std::string_view line)
{
    if (!line.starts_with('"')) return std::nullopt;
    size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    if (!rest.empty() && BLANKS.find(rest[0]) == std::string_view::npos) return std::nullopt;
    return std::pair{line.substr(1, close - 1), rest};
}

// The text of an argument given whole in double quotes.
std::optional<std::string_view> quotedArgument(std::string_view rest)
{
    rest = trim(rest);
    if (rest.size() < 3 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
    rest = rest.substr(1, rest.size() - 2);
    if (rest.find('"') != std::string_view::npos) return std::nullopt;
    return rest;
}

bool isDosPath(std::string_view word) { return word.find_first_of("\\:") != std::string_view::npos; }

// A file of the host's temporary folder for the interpreter's own use, gone with its owner.
class HostTempFile {
public:
    explicit HostTempFile(const HostPrograms& programs) : path_(programs.scratchFile()) {}
    ~HostTempFile()
    {
        std::error_code error;
        if (!path_.empty()) fs::remove(path_, error);
    }
    HostTempFile(const HostTempFile&) = delete;
    HostTempFile& operator=(const HostTempFile&) = delete;

    const fs::path& path() const { return path_; }
    std::string content() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool write(std::string_view text) const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return static_cast<bool>(out);
    }

private:
    fs::path path_;
};

}  // namespace

namespace {

// What DOS typed (code page 437) as the host's programs read text: UTF-8. Host paths the
// interpreter found are the host's already and never pass through here.
std::string hostText(std::string_view dosText) { return utf8FromCp437(dosText); }

}  // namespace

struct Interpreter::Resolved {
    enum class Kind { Interpreter, Batch, Self, Shell, NotFound } kind;
    fs::path path;     // the batch file, or the program found
    std::string word;  // the command name as the shell should get it
};

Interpreter::Interpreter(Pc& pc) : pc_(pc)
{
    std::error_code error;
    root_ = fs::weakly_canonical(pc.choices.driveC, error);
    if (error || root_.empty()) root_ = pc.choices.driveC;
}

std::string Interpreter::directory() const
{
    DirectoryResult current = pc_.dos.currentDirectory();
    return "\\" + current.path;
}

fs::path Interpreter::hostDirectory() const { return pc_.dos.currentHostDirectory(); }

// The DOS services' own mapping, following linked folders: one DOS name names one host file,
// whichever part of the system asks.
std::optional<fs::path> Interpreter::hostPath(std::string_view dosPath) const
{
    HostPathResult mapped = pc_.dos.hostPath(dosPath, Links::Follow);
    if (!mapped.ok()) return std::nullopt;
    return mapped.path;
}

// A program name as DOS looks it up: as written, then with .COM, .EXE and .BAT.
std::optional<fs::path> Interpreter::findProgram(std::string_view dosName) const
{
    if (auto found = hostPath(dosName); found && isRegularFile(*found)) return found;
    for (std::string_view extension : PROGRAM_EXTENSIONS) {
        if (auto found = hostPath(std::string(dosName) + std::string(extension)); found && isRegularFile(*found))
            return found;
    }
    return std::nullopt;
}

std::string Interpreter::prompt() const { return "C:" + directory() + ">"; }

void Interpreter::say(std::string_view text) { pc_.console.write(text); }

Interpreter::Resolved Interpreter::resolve(std::string_view word, const std::vector<std::string>& environment) const
{
    using Kind = Resolved::Kind;
    std::string name(word);
    auto isSelf = [&](const fs::path& path) {
        std::error_code error;
        return !pc_.choices.selfExecutable.empty() && fs::equivalent(path, pc_.choices.selfExecutable, error);
    };
    if (namesInterpreter(word)) return {Kind::Interpreter, {}, name};
    if (isDosPath(word)) {
        auto found = findProgram(word);
        if (!found) return {Kind::NotFound, {}, name};
        if (hasExtension(found->filename().string(), ".BAT")) return {Kind::Batch, *found, name};
        if (isSelf(*found)) return {Kind::Self, *found, name};
        return {Kind::Shell, *found, shellQuoted(found->string())};
    }
    if (word.find('/') == std::string_view::npos) {
        std::string batch = hasExtension(word, ".BAT") ? name : name + ".BAT";
        if (auto found = hostPath(batch); found && isRegularFile(*found)) return {Kind::Batch, *found, name};
        auto found = programs().onPath(word, environment);
        if (found && isSelf(*found)) return {Kind::Self, *found, name};
        if (found) return {Kind::Shell, *found, found->filename().string()};
        // As DOS does, a program in the current directory is found by its bare name; after
        // PATH, so that a file there never takes the place of a host command.
        if (auto local = findProgram(word); local && programs().startable(*local))
            return {Kind::Shell, *local, shellQuoted(local->string())};
        return {Kind::Shell, {}, hostText(name)};
    }
    // A host path, relative to the current directory, looked up again part by part. One that
    // names a file as it stands is the host's own already (the program's path in a batch line).
    auto asWritten = [&](const std::string& text) {
        return word.starts_with("/") ? fs::path(text) : hostDirectory() / text;
    };
    std::error_code missing;
    if (!fs::exists(asWritten(name), missing)) name = hostText(name);
    fs::path written = asWritten(name);
    if (auto found = programs().locate(written); found && *found != written)
        written = *found, name = shellQuoted(found->string());
    if (isSelf(written)) return {Kind::Self, written, name};
    return {Kind::Shell, written, name};
}

uint16_t Interpreter::exec(const ExecRequest& request)
{
    if (namesInterpreter(request.program)) {
        runTail(request.tail);
        return DOS_ERROR_NONE;
    }
    // Another drive is a path not found; on C:, a program not there is not found, whichever
    // part of its path is missing.
    std::string_view program = request.program;
    if (program.size() >= 2 && program[1] == ':' && !sameName(program.substr(0, 1), "C"))
        return DOS_ERROR_PATH_NOT_FOUND;
    auto found = findProgram(program);
    if (!found) return DOS_ERROR_FILE_NOT_FOUND;
    if (hasExtension(found->filename().string(), ".BAT")) return DOS_ERROR_BAD_FORMAT;
    std::vector<std::string> arguments{found->string()};
    for (const std::string& word : commandWords(request.tail)) arguments.push_back(hostText(word));
    try {
        runHost(std::move(arguments), programEnvironment());
    } catch (const LaunchError& failure) {
        if (failure.error == ENOENT) return DOS_ERROR_FILE_NOT_FOUND;
        if (failure.error == ENOMEM) return DOS_ERROR_NOT_ENOUGH_MEMORY;
        if (failure.error == ENOEXEC) return DOS_ERROR_BAD_FORMAT;
        return DOS_ERROR_ACCESS_DENIED;
    }
    return DOS_ERROR_NONE;
}

// The tail COMMAND.COM is started with: /C and a command runs it, anything else is a session.
Interpreter::Flow Interpreter::runTail(std::string_view tail)
{
    tail = trimLeft(tail);
    if (tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'C' || tail[1] == 'c')) {
        // Each COMMAND /C is an interpreter of its own; DOS runs out of memory for them too.
        if (nesting_ >= MAX_NESTING) {
            say("Insufficient memory\r\n");
            return Flow::Next;
        }
        ++nesting_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{nesting_};
        runLine(tail.substr(2));
        return Flow::Next;
    }
    interactiveShell();
    return Flow::Next;
}

// A batch file named by a line replaces the batch that ran it, as in DOS, so chains of batch
// files (a menu batch that names itself at its end) run one after another, never nested.
Interpreter::Flow Interpreter::runLine(std::string_view line)
{
    Flow flow = step(line);
    while (chainTo_) {
        fs::path next = std::move(*chainTo_);
        chainTo_.reset();
        flow = runBatch(next);
    }
    return flow;
}

Interpreter::Flow Interpreter::step(std::string_view line)
{
    line = trim(line);
    if (!line.empty() && line[0] == '@') line = trim(line.substr(1));
    if (line.empty()) return Flow::Next;
    if (auto quoted = quotedName(line)) {
        auto [name, after] = *quoted;
        if (namesInterpreter(name)) return runProgram(name, after, true);
        // A name in the shell's syntax ("$HOME/bin/x") is the shell's to expand, unless a
        // program has that very name.
        bool literal = !usesShellSyntax(name) || namesProgram(name);
        if (literal && !usesShellSyntax(after)) return runProgram(name, after, true);
        return runShellLine(line);
    }
    auto [word, rest] = splitCommand(line);
    // COMMAND hands what follows it to an interpreter of its own, which looks at its syntax.
    if (namesInterpreter(word)) return runProgram(word, rest, false);
    std::string command = upperCase(word);
    // A folder in double quotes is one folder, whatever its name holds.
    if (command == "CD" || command == "CHDIR")
        if (auto folder = quotedArgument(rest)) return changeDirectory(*folder);
    if (usesShellSyntax(line)) return runShellLine(line);

    if (command.size() == 2 && command[1] == ':') {
        if (command[0] != 'C') say("Invalid drive specification\r\n");
        return Flow::Next;
    }
    if (command == "CLS") return cls(), Flow::Next;
    if (command == "PAUSE") return pause(), Flow::Next;
    if (command == "CD" || command == "CHDIR") return changeDirectory(rest);
    if (command == "EXIT") return Flow::Exit;
    if (command == "REM") return Flow::Next;
    if (command == "IF") return runIf(rest);
    if (runBuiltin(command, rest, line)) return Flow::Next;
    return runProgram(word, rest, false);
}

bool Interpreter::namesProgram(std::string_view word) const
{
    Resolved found = resolve(word, programEnvironment());
    return !found.path.empty() && isRegularFile(found.path);
}

// A name given in quotes is a program's, and the shell gets it quoted, so that its blanks and
// signs stay part of it.
Interpreter::Flow Interpreter::runProgram(std::string_view word, std::string_view rest, bool quoted)
{
    std::vector<std::string> environment = programEnvironment();
    Resolved found = resolve(word, environment);
    switch (found.kind) {
    case Resolved::Kind::Interpreter:
        if (trim(rest).empty()) {
            interactiveShell();
            return Flow::Next;
        }
        return runTail(rest);
    case Resolved::Kind::Batch: chainTo_ = found.path; return Flow::Stop;
    case Resolved::Kind::Self: throw Restart{found.path, commandWords(rest), hostDirectory()};
    case Resolved::Kind::NotFound: say("Bad command or file name\r\n"); return Flow::Next;
    case Resolved::Kind::Shell: break;
    }
    std::string name = found.word;
    if (quoted) name = shellQuoted(found.path.empty() ? std::string(word) : found.path.string());
    try {
        errorLevel_ = runHost({std::string(HOST_SHELL), "-c", name + hostText(rest)}, std::move(environment));
    } catch (const LaunchError&) {
        say("Bad command or file name\r\n");
    }
    return Flow::Next;
}

// ECHO and DOS's file commands, with DOS's redirections of their output; false for any other.
bool Interpreter::runBuiltin(const std::string& command, std::string_view rest, std::string_view line)
{
    if (command != "ECHO" && !DosCommands::names(command)) return false;
    DosRedirection redirection = splitRedirection(line);
    if (redirection.redirected()) {
        redirectBuiltin(command, splitCommand(redirection.command).second, redirection);
        return true;
    }
    auto toConsole = [this](std::string_view text) { say(text); };
    if (command == "ECHO")
        echoCommand(rest, toConsole);
    else
        runDosCommand(command, rest, toConsole);
    return true;
}

void Interpreter::runDosCommand(const std::string& command, std::string_view rest,
                                const std::function<void(std::string_view)>& out)
{
    DosCommands commands(pc_, out, environment());
    errorLevel_ = commands.run(command, rest);
}

// The output goes to a file through the DOS file services (a device name reaches its device),
// or through a file of the host to the command it is piped to.
void Interpreter::redirectBuiltin(const std::string& command, std::string_view rest, const DosRedirection& redirection)
{
    std::string captured;
    auto capture = [&captured](std::string_view text) { captured += text; };
    if (command == "ECHO")
        echoCommand(rest, capture);
    else
        runDosCommand(command, rest, capture);

    if (redirection.pipeTo) {
        HostTempFile piped(programs());
        if (piped.path().empty() || !piped.write(captured)) {
            say("Intermediate file error during pipe\r\n");
            return;
        }
        // The command piped to is named as any command is: "DIR | MORE" finds more.
        std::vector<std::string> environment = programEnvironment();
        auto [readerName, readerArguments] = splitCommand(*redirection.pipeTo);
        Resolved found = resolve(readerName, environment);
        std::string reader =
            found.kind == Resolved::Kind::Shell ? found.word + std::string(readerArguments) : *redirection.pipeTo;
        try {
            errorLevel_ = runHost({std::string(HOST_SHELL), "-c", reader + " < " + shellQuoted(piped.path().string())},
                                  std::move(environment));
        } catch (const LaunchError&) {
            say("Bad command or file name\r\n");
        }
        return;
    }
    if (!redirection.output) return;
    constexpr uint8_t ACCESS_READ_WRITE = 2;
    constexpr uint8_t SEEK_FROM_END = 2;
    Dos& dos = pc_.dos;
    HandleResult file = redirection.append ? dos.openFile(*redirection.output, ACCESS_READ_WRITE)
                                           : HandleResult{DOS_ERROR_FILE_NOT_FOUND, -1};
    if (file.ok())
        dos.seek(file.handle, 0, SEEK_FROM_END);
    else
        file = dos.createFile(*redirection.output, 0);
    if (!file.ok()) {
        say("File creation error\r\n");
        errorLevel_ = 1;
        return;
    }
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(captured.data()), captured.size());
    TransferResult written = dos.write(file.handle, bytes);
    bool whole = written.ok() && written.count == bytes.size();
    if (!whole) dos.abandon(file.handle);
    if (!whole || !dos.close(file.handle).ok()) {
        say("Insufficient disk space\r\n");
        errorLevel_ = 1;
    }
}

// The line goes whole to /bin/sh, which leaves the directory it ends in in a file of the host.
Interpreter::Flow Interpreter::runShellLine(std::string_view line)
{
    HostTempFile where(programs());
    std::string script = hostText(line);
    if (!where.path().empty()) script = "trap \"pwd -P > " + shellQuoted(where.path().string()) + "\" EXIT\n" + script;
    try {
        errorLevel_ = runHost({std::string(HOST_SHELL), "-c", script}, programEnvironment());
    } catch (const LaunchError&) {
        say("Bad command or file name\r\n");
        return Flow::Next;
    }
    std::string ended = where.content();
    while (!ended.empty() && (ended.back() == '\n' || ended.back() == '\r')) ended.pop_back();
    if (!ended.empty()) adoptHostDirectory(ended);
    return Flow::Next;
}

// A directory of the host becomes the current directory when it lies on drive C:.
void Interpreter::adoptHostDirectory(const fs::path& directory)
{
    std::error_code error;
    fs::path relative = fs::weakly_canonical(directory, error).lexically_relative(root_);
    if (error || relative.empty() || *relative.begin() == "..") return;
    std::string dos = "\\";
    for (const fs::path& part : relative) {
        if (part == ".") continue;
        if (dos.size() > 1) dos += "\\";
        dos += part.string();
    }
    pc_.dos.changeDirectory(dos);
}

// IF [NOT] ERRORLEVEL n, IF [NOT] EXIST name, IF [NOT] a==b, then the command.
Interpreter::Flow Interpreter::runIf(std::string_view condition)
{
    std::string_view text = trimLeft(condition);
    auto nextWord = [&text]() {
        text = trimLeft(text);
        size_t end = std::min(text.find_first_of(BLANKS), text.size());
        std::string_view word = text.substr(0, end);
        text = text.substr(end);
        return word;
    };
    bool negated = false;
    std::string_view first = nextWord();
    if (sameName(first, "NOT")) negated = true, first = nextWord();
    bool holds = false;
    if (sameName(first, "ERRORLEVEL")) {
        std::string level(nextWord());
        holds = !level.empty() && level.find_first_not_of("0123456789") == std::string::npos &&
                errorLevel_ >= std::stoi(level.substr(0, 9));
    } else if (sameName(first, "EXIST")) {
        holds = pc_.dos.getAttributes(nextWord()).ok();
    } else if (size_t equals = first.find("=="); equals != std::string_view::npos) {
        holds = first.substr(0, equals) == first.substr(equals + 2);
    } else {
        say("Syntax error\r\n");
        return Flow::Next;
    }
    if (holds != negated) return step(text);
    return Flow::Next;
}

std::vector<std::string>& Interpreter::environment()
{
    if (!environment_) environment_ = programs().environment();
    return *environment_;
}

std::vector<std::string> Interpreter::programEnvironment() const
{
    return environment_ ? *environment_ : programs().environment();
}

HostPrograms& Interpreter::programs() const { return pc_.host.programs(); }

Interpreter::Flow Interpreter::runBatch(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        say("Batch file missing\r\n");
        return Flow::Next;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    Flow flow = Flow::Next;
    for (const std::string& line : lines) {
        std::string_view text = trim(line);
        if (echo_ && !text.empty() && text[0] != '@') say(prompt() + std::string(text) + std::string(CRLF));
        flow = step(text);
        if (flow != Flow::Next) break;
    }
    echo_ = true;
    return flow;
}

Interpreter::Flow Interpreter::changeDirectory(std::string_view argument)
{
    argument = trim(argument);
    if (argument.empty() || (argument.size() == 2 && argument[1] == ':')) {
        if (!argument.empty() && !sameName(argument.substr(0, 1), "C"))
            say("Invalid drive specification\r\n");
        else
            say("C:" + directory() + std::string(CRLF));
        return Flow::Next;
    }
    if (argument.size() >= 2 && argument[1] == ':' && !sameName(argument.substr(0, 1), "C")) {
        say("Invalid drive specification\r\n");
        return Flow::Next;
    }
    if (!pc_.dos.changeDirectory(argument).ok()) say("Invalid directory\r\n");
    return Flow::Next;
}

void Interpreter::cls()
{
    if (pc_.choices.ansiDriver)
        say("\x1b[2J");
    else
        pc_.console.clear(0x07);
}

void Interpreter::pause()
{
    say("Press any key to continue . . . ");
    pc_.readKey();
    say(CRLF);
}

void Interpreter::echoCommand(std::string_view argument, const std::function<void(std::string_view)>& out)
{
    std::string_view text = trim(argument);
    if (text.empty() && (argument.empty() || argument[0] != '.')) {
        out(echo_ ? "ECHO is on\r\n" : "ECHO is off\r\n");
        return;
    }
    if (sameName(text, "ON") || sameName(text, "OFF")) {
        echo_ = sameName(text, "ON");
        return;
    }
    // One separator after ECHO is not part of the text.
    out(std::string(argument.substr(1)) + std::string(CRLF));
}

int Interpreter::runHost(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    ProgramLaunch launch{std::move(arguments), hostDirectory(), std::move(environment)};
    return pc_.console.run(pc_, launch);
}

// The user's shell, where EXIT in any case ends it; the directory it was last seen in is the
// current directory after it.
void Interpreter::interactiveShell()
{
    std::vector<std::string> started = programEnvironment();
    std::string program = programs().userShell(pc_.choices.selfExecutable).string();
    // The console starts the path it is given: a shell named without one is looked up on PATH.
    if (program.find('/') == std::string::npos)
        if (auto found = programs().onPath(program, started)) program = found->string();
    ExitInAnyCase exits(programs());
    auto run = [&](const std::string& name) {
        std::vector<std::string> environment = started;
        std::erase_if(environment, [](const std::string& e) { return e.starts_with("SHELL="); });
        environment.push_back("SHELL=" + name);
        ProgramLaunch launch = exits.launch(name, std::move(environment), hostDirectory());
        errorLevel_ = pc_.console.run(pc_, launch);
    };
    try {
        run(program);
    } catch (const LaunchError&) {
        run(std::string(FALLBACK_SHELL));
    }
    if (auto last = pc_.console.lastChildDirectory()) adoptHostDirectory(*last);
}

void Interpreter::runTypedAhead()
{
    while (pc_.keyboard.ready()) {
        say(prompt());
        std::string line;
        bool entered = false;
        while (!entered && pc_.keyboard.ready()) {
            auto character = static_cast<char>(pc_.keyboard.read() & 0xFF);
            if (character == '\r') {
                entered = true;
            } else if (character == '\b') {
                if (!line.empty()) line.pop_back(), say("\b \b");
            } else if (static_cast<uint8_t>(character) >= 0x20) {
                line.push_back(character);
                say(std::string_view(&character, 1));
            }
        }
        say(CRLF);
        if (!entered || runLine(line) == Flow::Exit) return;
    }
}

}  // namespace vexta
