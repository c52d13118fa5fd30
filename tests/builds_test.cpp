// The optimised program, with its AVX2 clone, against a plain -O2 build of the same sources:
// the same bits in the solution and the same bytes in both files.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Output(const char* command)
{
    std::string text;
    FILE* pipe = popen(command, "r");
    char buffer[256];
    for (size_t got; pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    if (pipe)
        pclose(pipe);
    return text;
}

TEST(Builds, SolutionHasTheSameBitsAsPlainO2)
{
    const std::string optimised = Output(SOLUTION_BITS), plain = Output(SOLUTION_BITS_PLAIN);
    EXPECT_GE(Lines(optimised).size(), 14u);
    EXPECT_EQ(optimised, plain);
}

// Random trusses as input files: nodes on a jittered grid, bars between random pairs, random
// loads and supports; many are unstable, and their NaN and infinities must agree as well.
Files RandomTruss(unsigned seed)
{
    std::mt19937 gen(seed);
    const int nodes = 2 + static_cast<int>(gen() % 99);
    const int members = 1 + static_cast<int>(gen() % 200);
    std::uniform_real_distribution<double> u(-1, 1);
    std::ostringstream n, m, l, s;
    n << nodes - 1 << '\n';
    for (int i = 0; i < nodes; i++) {
        const int row = i / 10, column = i % 10;
        n << i << ' ' << column + 0.3 * u(gen) << ' ' << row + 0.3 * u(gen) << '\n';
    }
    m << members - 1 << '\n';
    for (int i = 0; i < members; i++)
        m << i << ' ' << gen() % nodes << ' ' << gen() % nodes << ' ' << 1000 * (1.5 + u(gen))
          << '\n';
    for (int i = 0; i < nodes; i++)
        l << i << ' ' << gen() % 2 << ' ' << 10 * u(gen) << '\n';
    l << "-1\n";
    s << "0 0\n0 1\n" << nodes - 1 << " 1\n";
    for (int i = 0; i < nodes / 5; i++)
        s << gen() % nodes << ' ' << gen() % 2 << '\n';
    s << "-1\n";
    return {{"nodes.txt", n.str()},
            {"members.txt", m.str()},
            {"loads.txt", l.str()},
            {"supports.txt", s.str()}};
}

void ExpectSameRun(const Files& files, const std::string& what)
{
    const Outcome optimised = RunTruss(files), plain = RunProgram(PLANETRUSS_PLAIN_BIN, files);
    EXPECT_EQ(optimised.status, plain.status) << what;
    EXPECT_EQ(optimised.out, plain.out) << what;
    EXPECT_EQ(optimised.err, plain.err) << what;
    EXPECT_TRUE(optimised.tensions == plain.tensions) << what;
    EXPECT_TRUE(optimised.dxf == plain.dxf) << what;
}

TEST(Builds, FilesHaveTheSameBytesAsPlainO2)
{
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        ExpectSameRun(InputFiles(entry.path()), entry.path());
    }
    for (unsigned seed = 1; seed <= 40; seed++)
        ExpectSameRun(RandomTruss(seed), "random truss " + std::to_string(seed));
}

TEST(Builds, FuzzCorpusGivesTheSameBytesAsPlainO2)
{
    const fs::path corpus = fs::path(EXAMPLES_DIR) / ".." / "fuzz" / "corpus";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        ExpectSameRun(SplitFuzzInput(Slurp(entry.path())), entry.path());
        inputs++;
    }
    EXPECT_GT(inputs, 0);
}

} // namespace
