// Timings of the inversion and of a whole analysis, each set against a reference timed in the
// same run: the shared machines are too noisy for absolute figures to mean much.
#include "MatrixInvert.h"
#include "analysis.h"
#include "model.h"
#include "truss_models.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void openblas_set_num_threads(int threads);
}

namespace {

double Matrix[200][200], Inverse[200][200];

// A well-conditioned matrix of order n + 1, the same for every benchmark of that n.
void RandomMatrix(int n)
{
    std::mt19937 gen(n);
    std::uniform_real_distribution<double> u(-1, 1);
    std::memset(Matrix, 0, sizeof Matrix);
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            Matrix[i][j] = u(gen) + (i == j ? 2 * std::sqrt(n + 1.0) : 0);
}

void BM_Invert(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RandomMatrix(n);
    for (auto _ : state) {
        Invert(n, Matrix, Inverse);
        benchmark::DoNotOptimize(Inverse);
        benchmark::ClobberMemory();
    }
    const double pairs = 2.0 * n * (n + 1.0) * (n + 1.0);
    state.counters["pairs/ns"] =
        benchmark::Counter(pairs * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Invert)->Arg(9)->Arg(19)->Arg(49)->Arg(69)->Arg(99)->Arg(139)->Arg(199)->Unit(
    benchmark::kMicrosecond);

// The elimination's loop shape alone: n(n + 1) row updates of A and B over n + 1 columns of rows
// of 200 doubles, on a working set the size of the real A and B, without search or division.
double ProbeA[200][200], ProbeB[200][200];

__attribute__((target_clones("avx2", "default"))) void Eliminate(int n, double m)
{
    for (int i = 0; i <= n; i++)
        for (int k = 0; k <= n; k++) {
            if (k == i)
                continue;
            for (int j = 0; j <= n; j++) {
                ProbeA[k][j] = ProbeA[k][j] - ProbeA[i][j] * m;
                ProbeB[k][j] = ProbeB[k][j] - ProbeB[i][j] * m;
            }
        }
}

void BM_LoopShapeProbe(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RandomMatrix(n);
    std::memcpy(ProbeA, Matrix, sizeof Matrix);
    std::memcpy(ProbeB, Matrix, sizeof Matrix);
    for (auto _ : state) {
        Eliminate(n, 1e-3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoopShapeProbe)->Arg(199)->Unit(benchmark::kMicrosecond);

std::vector<double> Columns(int n)
{
    RandomMatrix(n);
    std::vector<double> a(static_cast<size_t>(n + 1) * (n + 1));
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            a[j * (n + 1) + i] = Matrix[i][j];
    return a;
}

void BM_LapackInverse(benchmark::State& state)
{
    openblas_set_num_threads(1);
    const int n = static_cast<int>(state.range(0)), order = n + 1;
    const std::vector<double> original = Columns(n);
    std::vector<double> a;
    std::vector<int> pivots(order);
    int lwork = 64 * order, info = 0;
    std::vector<double> work(lwork);
    for (auto _ : state) {
        a = original;
        dgetrf_(&order, &order, a.data(), &order, pivots.data(), &info);
        dgetri_(&order, a.data(), &order, pivots.data(), work.data(), &lwork, &info);
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_LapackInverse)->Arg(199)->Unit(benchmark::kMicrosecond);

void BM_LapackSolve(benchmark::State& state)
{
    openblas_set_num_threads(1);
    const int n = static_cast<int>(state.range(0)), order = n + 1, one = 1;
    const std::vector<double> original = Columns(n);
    std::vector<double> a, b;
    std::vector<int> pivots(order);
    int info = 0;
    for (auto _ : state) {
        a = original;
        b.assign(order, 1.0);
        dgesv_(&order, &one, a.data(), &order, pivots.data(), b.data(), &order, &info);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_LapackSolve)->Arg(199)->Unit(benchmark::kMicrosecond);

// The tension lines of the whole analysis go to /dev/null.
void OpenNullTension()
{
    Tension.close();
    Tension.clear();
    Tension.open("/dev/null");
}

void BM_WholeAnalysis(benchmark::State& state)
{
    OpenNullTension();
    for (auto _ : state) {
        BuildPrattModel();
        AssembleStiffness();
        ApplyRestraints();
        SolveDisplacements();
        WriteTensions();
    }
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every benchmark for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.function_name + "/" + run.run_name.args] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

void Ratio(const RatioReporter& r, const std::string& a, const std::string& b)
{
    if (r.seconds.count(a) && r.seconds.count(b))
        std::printf("%-28s / %-28s = %.3f\n", a.c_str(), b.c_str(),
                    r.seconds.at(a) / r.seconds.at(b));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time per call, same run):\n");
    Ratio(reporter, "BM_Invert/199", "BM_LoopShapeProbe/199");
    Ratio(reporter, "BM_Invert/199", "BM_LapackInverse/199");
    Ratio(reporter, "BM_Invert/199", "BM_LapackSolve/199");
    Ratio(reporter, "BM_WholeAnalysis/", "BM_Invert/199");
    benchmark::Shutdown();
}
