// Fuzz driver and corpus replayer for planetruss-report's command line and load case files:
// runs the program on the truss of examples/road-bridge with arbitrary options and cases, and
// aborts when a run lies about what it did.
//
// An input is split at its first two NUL bytes: the first part is the command line, one
// argument a line (an argument with "/" or ".." in it is left out, so that no run reads or
// writes outside its folder); the second and third are the files "a.txt" and "b.txt", which options
// may name as cases (a part that is not there is a file that is missing). Each input runs in a
// fresh folder holding the truss. Whatever the input, the run must end in one of these ways:
//   - status 2, bad usage: nothing on standard output, and the usage on standard error;
//   - status 1: nothing on standard output, and a last line on standard error that is one of
//     the program's messages;
//   - status 0 or 3: a report on standard output, a JSON document where --json asked for one.
// In every case the inputs are as they were, and neither of planetruss's files is written.
//
// Usage: planetruss_report_fuzz FILE|FOLDER...   (for afl-fuzz: planetruss_report_fuzz @@)
#include "output_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const TrussFiles[] = {"members.txt",  "nodes.txt", "loads.txt",
                                  "supports.txt", "dead.txt",  "vehicle.txt"};

[[noreturn]] void Lie(const fs::path& input, const std::string& what, const std::string& err)
{
    std::fprintf(stderr, "planetruss_report_fuzz: %s: %s\nstandard error of the run:\n%s",
                 input.c_str(), what.c_str(), err.c_str());
    std::abort();
}

// The command line and the two case files of one input.
struct Input {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files;
};

Input Split(const std::string& bytes)
{
    Input in;
    const size_t first = bytes.find('\0');
    std::istringstream lines(bytes.substr(0, first));
    for (std::string line; std::getline(lines, line) && in.arguments.size() < 64;)
        if (line.find('/') == std::string::npos && line.find("..") == std::string::npos)
            in.arguments.push_back(line);
    if (first == std::string::npos)
        return in;
    const size_t second = bytes.find('\0', first + 1);
    in.files.emplace_back("a.txt", bytes.substr(first + 1, second - first - 1));
    if (second != std::string::npos)
        in.files.emplace_back("b.txt", bytes.substr(second + 1));
    return in;
}

std::string LastLine(const std::string& text)
{
    const size_t last = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    return text.substr(last == std::string::npos ? 0 : last + 1);
}

void RunOne(const fs::path& input)
{
    const Input in = Split(Slurp(input));
    char templ[] = "/tmp/planetruss-report-fuzz-XXXXXX";
    if (!mkdtemp(templ))
        std::abort();
    const fs::path dir = templ;
    for (const char* name : TrussFiles)
        fs::copy_file(fs::path(EXAMPLES_DIR) / "road-bridge" / name, dir / name);
    for (const auto& [name, text] : in.files)
        std::ofstream(dir / name, std::ios::binary) << text;

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        std::abort();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("stdout", "w", stdout) ||
            !std::freopen("stderr", "w", stderr))
            std::abort();
        std::vector<char*> argv{const_cast<char*>(REPORT_BIN)};
        for (const std::string& a : in.arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A sanitizer's finding ends the run with a signal, never with a status of the program.
        setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=0", 1);
        setenv("UBSAN_OPTIONS", "abort_on_error=1", 1);
        execv(REPORT_BIN, argv.data());
        std::abort();
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    const std::string out = Slurp(dir / "stdout"), err = Slurp(dir / "stderr");
    bool inputsKept = true;
    for (const char* name : TrussFiles)
        inputsKept =
            inputsKept && Slurp(dir / name) == Slurp(fs::path(EXAMPLES_DIR) / "road-bridge" / name);
    const bool planetrussFiles =
        fs::exists(dir / "MemberTensions.txt") || fs::exists(dir / "structure.dxf");
    fs::remove_all(dir);

    if (!WIFEXITED(raw))
        Lie(input, "the run was killed by signal " + std::to_string(WTERMSIG(raw)), err);
    if (!inputsKept || planetrussFiles)
        Lie(input, "an input changed, or a file of planetruss written", err);
    bool json = false;
    for (const std::string& a : in.arguments)
        json = json || a == "--json";
    switch (WEXITSTATUS(raw)) {
    case 2:
        if (!out.empty() || err.find("\nusage: planetruss-report ") == std::string::npos)
            Lie(input, "bad usage with output, or without the usage", err);
        return;
    case 1:
        if (!out.empty() || LastLine(err).rfind("planetruss-report: ", 0) != 0)
            Lie(input, "an error with output, or whose last line is not a message", err);
        return;
    case 0:
    case 3:
        if (out.empty() || (json && (out.front() != '{' || out.substr(out.size() - 2) != "}\n")))
            Lie(input, "a report that is empty, or not a JSON document", err);
        return;
    default:
        Lie(input, "exit status " + std::to_string(WEXITSTATUS(raw)), err);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; a++) {
        if (fs::is_directory(argv[a])) {
            for (const auto& entry : fs::directory_iterator(argv[a]))
                RunOne(entry.path());
        } else {
            RunOne(argv[a]);
        }
    }
}
