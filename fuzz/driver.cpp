// Fuzz driver and corpus replayer: runs the whole program on inputs made of arbitrary bytes and
// aborts when a run lies about what it did.
//
// An input is split at its first three NUL bytes into "members.txt", "nodes.txt", "loads.txt"
// and "supports.txt"; a part that is not there is a missing file. Each input runs in a child
// process inside a fresh folder, with the six streams opened there as at start-up. Whatever the
// input, the run must end in one of two ways:
//   - status 1, nothing on standard output, a last line on standard error that names the file,
//     and both output files empty;
//   - status 0 with one of the three messages on standard output: after a count limit both
//     output files are empty; after the closing line "MemberTensions.txt" has one line per
//     member and "structure.dxf" 8 + 42 M + 38 N + 14 P lines for M members, N nodes and P
//     load lines, as the model holds them; and a number that is not finite stands in either
//     file only where standard error has a warning about that file.
//
// Usage: planetruss_fuzz FILE|FOLDER...   (for afl-fuzz: planetruss_fuzz @@)
#include "messages.h"
#include "model.h"
#include "output_files.h"
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The program's streams, opened afresh in each child's folder as planetruss opens them at
// start-up.
const char* const ProgramName = "planetruss";
std::ifstream mems, nods, lds, sup;
std::ofstream Picy, Tension;
int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;

namespace fs = std::filesystem;

namespace {

const char* const InputNames[] = {"members.txt", "nodes.txt", "loads.txt", "supports.txt"};

// Whether a line of the file, or the number after its last space, is a non-finite number as
// the program spells it.
bool HoldsNonFinite(const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string number = line.substr(line.rfind(' ') + 1);
        if (number == "inf" || number == "-inf" || number == "nan" || number == "-nan")
            return true;
    }
    return false;
}

[[noreturn]] void Lie(const fs::path& input, const std::string& what, const std::string& err)
{
    std::fprintf(stderr, "planetruss_fuzz: %s: %s\nstandard error of the run:\n%s", input.c_str(),
                 what.c_str(), err.c_str());
    std::abort();
}

template <class Stream> void Reopen(Stream& stream, const char* name, int& openerrno)
{
    stream.close();
    stream.clear();
    stream.open(name);
    openerrno = stream.is_open() ? 0 : errno;
}

// In the child: the start-up of a run in the current folder, the run, and the model's counts
// written to `report` when the run gets to its end.
[[noreturn]] void Child(int report)
{
    Reopen(mems, "members.txt", memsErrno);
    Reopen(nods, "nodes.txt", nodsErrno);
    Reopen(lds, "loads.txt", ldsErrno);
    Reopen(sup, "supports.txt", supErrno);
    Reopen(Picy, "structure.dxf", PicyErrno);
    Reopen(Tension, "MemberTensions.txt", TensionErrno);
    Run();
    long loadlines = 0;
    for (int n = 0; n <= LastNode; n++)
        loadlines += (Load[2 * n] != 0) + (Load[2 * n + 1] != 0);
    const std::string counts = std::to_string(LastMember + 1) + " " + std::to_string(LastNode + 1) +
                               " " + std::to_string(loadlines);
    if (write(report, counts.data(), counts.size()) < 0)
        std::abort();
    std::exit(0);
}

void RunOne(const fs::path& input)
{
    const std::string bytes = Slurp(input);
    char templ[] = "/tmp/planetruss-fuzz-XXXXXX";
    if (!mkdtemp(templ))
        std::abort();
    const fs::path dir = templ;
    for (const auto& [name, text] : SplitFuzzInput(bytes))
        std::ofstream(dir / name, std::ios::binary) << text;

    int report[2];
    if (pipe(report) != 0)
        std::abort();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        std::abort();
    if (pid == 0) {
        close(report[0]);
        if (chdir(dir.c_str()) != 0 || !std::freopen("stdout", "w", stdout) ||
            !std::freopen("stderr", "w", stderr))
            std::abort();
        Child(report[1]);
    }
    close(report[1]);
    std::string counts;
    char buffer[64];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        counts.append(buffer, got);
    close(report[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);

    const std::string out = Slurp(dir / "stdout"), err = Slurp(dir / "stderr");
    const std::string tensions = Slurp(dir / "MemberTensions.txt");
    const std::string dxf = Slurp(dir / "structure.dxf");
    fs::remove_all(dir);

    if (!WIFEXITED(raw))
        Lie(input, "the run was killed by signal " + std::to_string(WTERMSIG(raw)), err);
    const int status = WEXITSTATUS(raw);
    if (status == 1) {
        const size_t last = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
        const std::string line = err.substr(last == std::string::npos ? 0 : last + 1);
        bool named = false;
        for (const char* name : InputNames)
            named = named || line.rfind("planetruss: " + std::string(name) + ": ", 0) == 0;
        if (!named || !out.empty() || !tensions.empty() || !dxf.empty())
            Lie(input, "an error that does not name its input file, or left output", err);
        return;
    }
    if (status != 0)
        Lie(input, "exit status " + std::to_string(status), err);
    if (out == "Too many members\n" || out == "Too many Nodes\n") {
        if (!tensions.empty() || !dxf.empty())
            Lie(input, "a count limit that left output", err);
        return;
    }
    if (out != "dxf file written, end of program.\n")
        Lie(input, "standard output \"" + out + "\"", err);
    long M = 0, N = 0, P = 0;
    std::istringstream(counts) >> M >> N >> P;
    if (M < 0)
        M = 0;
    if (N < 0)
        N = 0;
    if (LineCount(tensions) != static_cast<size_t>(M))
        Lie(input,
            "tension lines " + std::to_string(LineCount(tensions)) + ", members " +
                std::to_string(M),
            err);
    const size_t expected = DxfLineCount(M, N, P);
    if (LineCount(dxf) != expected || dxf.size() < 4 || dxf.compare(dxf.size() - 4, 4, "EOF\n"))
        Lie(input,
            "drawing lines " + std::to_string(LineCount(dxf)) + ", expected " +
                std::to_string(expected),
            err);
    for (const auto& [name, text] :
         {std::pair<std::string, const std::string&>{"MemberTensions.txt", tensions},
          {"structure.dxf", dxf}})
        if (HoldsNonFinite(text) &&
            err.find("planetruss: warning: " + name + ": ") == std::string::npos)
            Lie(input, name + " holds a number that is not finite, and no warning says so", err);
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 0;
    for (int a = 1; a < argc; a++) {
        if (fs::is_directory(argv[a])) {
            for (const auto& entry : fs::directory_iterator(argv[a]))
                if (entry.is_regular_file()) {
                    RunOne(entry.path());
                    runs++;
                }
        } else {
            RunOne(argv[a]);
            runs++;
        }
    }
    std::printf("%ld passed, 0 failed\n", runs);
    return runs > 0 ? 0 : 1;
}
