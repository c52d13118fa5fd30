/*
 * Runs a built program on a set of input files in a folder of its own and turns what it leaves
 * into values that tests can compare. RunTruss and RunProgram both go through RunIn, which writes
 * the files, runs a shell command, reads the outputs back and then deletes what it made. Triangle,
 * InputFiles, With and Without supply the input maps, while DxfRecords, Select and Record take a
 * drawing apart. ScratchPath is separate: it keeps one folder for the whole process until exit.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

fs::path scratch;

void RemoveScratch() { fs::remove_all(scratch); }

} // namespace

std::string ScratchPath(const std::string& name)
{
    if (scratch.empty()) {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array.
        char templ[] = "/tmp/planetruss-scratch-XXXXXX";
        scratch = mkdtemp(templ);
        std::atexit(RemoveScratch);
    }
    return (scratch / name).string();
}

namespace {

Outcome RunIn(const std::string& program, const Files& files, const std::string& prepare,
              const std::string& args)
{
    char templ[] = "/tmp/planetruss-test-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    // Binary mode keeps the bytes as given, and the temporary stream closes, and so flushes,
    // before the program starts.
    for (const auto& [name, text] : files)
        std::ofstream(dir / name, std::ios::binary) << text;
    // The redirections bind to the program alone, and its output goes beside the folder, not into
    // it. If the cd or the prepare step fails, the program is not run and the status is that
    // step's.
    const std::string cmd = "cd '" + dir.string() + "' && " +
                            (prepare.empty() ? "" : prepare + " && ") + "'" + program + "' " +
                            args + " > ../" + dir.filename().string() + ".out 2> ../" +
                            dir.filename().string() + ".err";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const fs::path outfile = dir.string() + ".out", errfile = dir.string() + ".err";
    o.out = Slurp(outfile);
    o.err = Slurp(errfile);
    // A folder made under this name by the prepare step does not count as an output file.
    o.tensionsExist = fs::is_regular_file(dir / "MemberTensions.txt");
    o.dxfExists = fs::is_regular_file(dir / "structure.dxf");
    if (o.tensionsExist)
        o.tensions = Slurp(dir / "MemberTensions.txt");
    if (o.dxfExists)
        o.dxf = Slurp(dir / "structure.dxf");
    fs::remove_all(dir);
    fs::remove(outfile);
    fs::remove(errfile);
    return o;
}

} // namespace

Outcome RunTruss(const Files& files, const std::string& prepare, const std::string& args)
{
    return RunIn(PLANETRUSS_BIN, files, prepare, args);
}

Outcome RunProgram(const std::string& program, const Files& files)
{
    return RunIn(program, files, "", "");
}

const std::string Closing = "dxf file written, end of program.\n";
const std::string W = "planetruss: warning: ";

Files With(Files files, const std::string& name, const std::string& text)
{
    files[name] = text;
    return files;
}

Files Without(Files files, const std::string& name)
{
    files.erase(name);
    return files;
}

Files Triangle()
{
    // The first line is the last index, so 2 announces three records. Three bars and three held
    // directions match the six equilibrium equations of three nodes.
    return {{"members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2 0 1000\n"},
            {"nodes.txt", "2\n0 0 0\n1 4 0\n2 2 3\n"},
            {"loads.txt", "2 1 -10\n-1\n"},
            {"supports.txt", "0 0\n0 1\n1 1\n-1\n"}};
}

Files InputFiles(const std::string& folder)
{
    Files files;
    for (const char* f : {"members.txt", "nodes.txt", "loads.txt", "supports.txt"})
        files[f] = Slurp(fs::path(folder) / f);
    return files;
}

std::vector<Record> Select(const std::vector<Record>& records, const std::string& type,
                           const std::string& layer)
{
    std::vector<Record> chosen;
    for (const Record& r : records)
        if (r.type == type && r.Value(8) == layer)
            chosen.push_back(r);
    return chosen;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Record::Value(int code) const
{
    for (const auto& [c, v] : groups)
        if (c == code)
            return v;
    ADD_FAILURE() << type << " record has no group " << code;
    return "";
}

// Value returns an empty text for a missing group, on which stod throws, so the test ends there.
double Record::Number(int code) const { return std::stod(Value(code)); }

std::vector<Record> DxfRecords(const std::string& dxf)
{
    const std::vector<std::string> lines = Lines(dxf);
    std::vector<Record> records;
    EXPECT_GE(lines.size(), 8u);
    EXPECT_EQ(lines.size() % 2, 0u);
    // EXPECT reports and goes on, so the sizes are tested again before the iterators below step
    // four lines in from either end.
    if (lines.size() < 8 || lines.size() % 2 != 0)
        return records;
    const std::vector<std::string> opening(lines.begin(), lines.begin() + 4);
    const std::vector<std::string> closing(lines.end() - 4, lines.end());
    EXPECT_EQ(opening, (std::vector<std::string>{"0", "SECTION", "2", "ENTITIES"}));
    EXPECT_EQ(closing, (std::vector<std::string>{"0", "ENDSEC", "0", "EOF"}));
    for (size_t i = 4; i + 4 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        // stoi would accept leading blanks or trailing characters; comparing with the printed
        // number does not.
        EXPECT_EQ(lines[i], std::to_string(code)) << "group code line " << i + 1;
        if (code == 0)
            records.push_back({lines[i + 1], {}});
        else if (!records.empty())
            records.back().groups.emplace_back(code, lines[i + 1]);
        else
            ADD_FAILURE() << "group before the first record at line " << i + 1;
    }
    return records;
}
