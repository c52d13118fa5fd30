// Timings of the inversion and of a whole analysis, each set against references timed in the
// same run: the shared machines are too noisy for absolute figures to mean much.
#include "MatrixInvert.h"
#include "analysis.h"
#include "model.h"
#include "reference_invert.h"
#include "truss_models.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
}

// The first release's routine (tests/reference_invert.cpp, with its AVX2 clone, and
// bench/portable.cpp without); the present one without its vector paths (bench/portable.cpp),
// without its AVX-512 path (Avx2PathInvert, tests/invert_avx2_path.cpp), and without its
// request for the pages (bench/unpopulated.cpp).
void PortableReferenceInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
void PortableInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
void UnpopulatedInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);

namespace {

double Matrix[MaxDofs][MaxDofs], Inverse[MaxDofs][MaxDofs];

// 2n(n + 1)² multiply-subtract pairs, whichever way the routine groups them.
double Pairs(int n) { return 2.0 * n * (n + 1.0) * (n + 1.0); }

template <void (*routine)(int, const double[][MaxDofs], double[][MaxDofs])>
void BM_Inversion(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RandomMatrix(n, n, Matrix);
    for (auto _ : state) {
        routine(n, Matrix, Inverse);
        benchmark::DoNotOptimize(Inverse);
        benchmark::ClobberMemory();
    }
    state.counters["pairs/ns"] =
        benchmark::Counter(Pairs(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
#define SIZES Arg(4)->Arg(9)->Arg(20)->Arg(50)->Arg(70)->Arg(100)->Arg(140)->Arg(199)
BENCHMARK(BM_Inversion<Invert>)->Name("BM_Invert")->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inversion<ReferenceInvert>)
    ->Name("BM_ReferenceInvert")
    ->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inversion<Avx2PathInvert>)
    ->Name("BM_Avx2PathInvert")
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inversion<PortableInvert>)
    ->Name("BM_PortableInvert")
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inversion<PortableReferenceInvert>)
    ->Name("BM_PortableReferenceInvert")
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond);

// A call as the program makes it, once, on pages never touched before: the inverse goes to a
// fresh mapping and the call runs on a fresh stack, so that every page of the working copy and
// of the inverse is new, as in a run of the program.
template <void (*routine)(int, const double[][MaxDofs], double[][MaxDofs])>
void BM_FirstCall(benchmark::State& state)
{
    static int n;
    n = static_cast<int>(state.range(0));
    RandomMatrix(n, n, Matrix);
    const size_t stackSize = 1 << 20, inverseSize = sizeof(double) * MaxDofs * MaxDofs;
    for (auto _ : state) {
        void* stack = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        static void* inverse;
        inverse =
            mmap(nullptr, inverseSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstack(&attr, stack, stackSize);
        pthread_t thread;
        pthread_create(
            &thread, &attr,
            [](void*) -> void* {
                routine(n, Matrix, static_cast<double(*)[MaxDofs]>(inverse));
                return nullptr;
            },
            nullptr);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        munmap(inverse, inverseSize);
        munmap(stack, stackSize);
    }
}
BENCHMARK(BM_FirstCall<Invert>)
    ->Name("BM_FirstCall")
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_FirstCall<UnpopulatedInvert>)
    ->Name("BM_FirstCallUnpopulated")
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The first release's instruction stream, without its memory traffic: its n(n + 1) row
// eliminations of A and B over n + 1 columns, on two rows of each that stay in L1.
double RowsA[2][MaxDofs], RowsB[2][MaxDofs];

__attribute__((target_clones("avx2", "default"))) void StreamInL1(int n, double mult)
{
    for (int i = 0; i <= n; i++)
        for (int k = 0; k < n; k++)
            for (int j = 0; j <= n; j++) {
                RowsA[0][j] = RowsA[0][j] - RowsA[1][j] * mult;
                RowsB[0][j] = RowsB[0][j] - RowsB[1][j] * mult;
            }
}

void BM_ReferenceStreamInL1(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RandomMatrix(1, 1, Matrix);
    std::memcpy(RowsA, Matrix, sizeof RowsA);
    std::memcpy(RowsB, Matrix, sizeof RowsB);
    for (auto _ : state) {
        StreamInL1(n, 1e-9);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceStreamInL1)->Arg(199)->Unit(benchmark::kMicrosecond);

// The arithmetic limit: the same number of multiply-subtract pairs, separate instructions, no
// fused multiply-add, with nothing but registers: twelve independent chains x = x × c − d, enough
// to keep both multiply and both add pipes busy through their latencies.
typedef double Lanes8 __attribute__((vector_size(64)));
typedef double Lanes4 __attribute__((vector_size(32)));
typedef double Lanes2 __attribute__((vector_size(16)));

template <typename Lanes> __attribute__((always_inline)) inline void Peak(int n, double* out)
{
    constexpr int lanes = sizeof(Lanes) / sizeof(double), chains = 12;
    Lanes x[chains]{}, c{}, d{};
    for (int r = 0; r < chains; r++)
        for (int l = 0; l < lanes; l++)
            x[r][l] = r + l;
    for (int l = 0; l < lanes; l++) {
        c[l] = 0.5;
        d[l] = 1;
    }
    for (long step = static_cast<long>(Pairs(n)) / (chains * lanes); step > 0; step--)
        for (auto& v : x)
            v = v * c - d;
    for (int r = 0; r < chains; r++)
        for (int l = 0; l < lanes; l++)
            out[r * lanes + l] = x[r][l];
}

__attribute__((target("avx512f"), noinline)) void PeakAvx512(int n, double* out)
{
    Peak<Lanes8>(n, out);
}

__attribute__((target("avx2"), noinline)) void PeakAvx2(int n, double* out)
{
    Peak<Lanes4>(n, out);
}

__attribute__((noinline)) void PeakPortable(int n, double* out) { Peak<Lanes2>(n, out); }

template <void (*peak)(int, double*)> void BM_Peak(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double out[96];
    for (auto _ : state) {
        peak(n, out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["pairs/ns"] =
        benchmark::Counter(Pairs(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
// The AVX-512 peak, where Invert has its AVX-512 path.
void BM_Avx512Peak(benchmark::State& state)
{
    if (!__builtin_cpu_supports("avx512f")) {
        state.SkipWithError("the machine has no AVX-512");
        return;
    }
    BM_Peak<PeakAvx512>(state);
}
BENCHMARK(BM_Avx512Peak)->Name("BM_Avx512ArithmeticPeak")->Arg(199)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peak<PeakAvx2>)->Name("BM_ArithmeticPeak")->Arg(199)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peak<PeakPortable>)
    ->Name("BM_PortableArithmeticPeak")
    ->Arg(199)
    ->Unit(benchmark::kMicrosecond);

std::vector<double> Columns(int n)
{
    RandomMatrix(n, n, Matrix);
    std::vector<double> a(static_cast<size_t>(n + 1) * (n + 1));
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            a[j * (n + 1) + i] = Matrix[i][j];
    return a;
}

void BM_LapackInverse(benchmark::State& state)
{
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
            if (run.iterations > 0 &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                seconds[run.run_name.function_name + "/" + run.run_name.args] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

void Ratio(const RatioReporter& r, const std::string& a, const std::string& b)
{
    if (r.seconds.count(a) && r.seconds.count(b))
        std::printf("%-28s / %-32s = %.3f\n", a.c_str(), b.c_str(),
                    r.seconds.at(a) / r.seconds.at(b));
}

// Invert against the first release's routine at every n from 4 to 199: for each n, rounds of
// a few calls of each in turn, and the ratio of their fastest rounds (the least disturbed by
// the machine's other load), with the worst n at the end. Run by --every_order.
void EveryOrder()
{
    using Clock = std::chrono::steady_clock;
    double worst = 0;
    int worstn = 0;
    for (int n = 4; n < MaxDofs; n++) {
        RandomMatrix(n, n, Matrix);
        const int calls = std::max(1, 2000000 / ((n + 1) * (n + 1) * (n + 1)));
        double best[2] = {1e30, 1e30};
        for (int round = 0; round < 30; round++)
            for (int which = 0; which < 2; which++) {
                const auto start = Clock::now();
                for (int c = 0; c < calls; c++) {
                    (which ? ReferenceInvert : Invert)(n, Matrix, Inverse);
                    benchmark::ClobberMemory();
                }
                best[which] = std::min(best[which],
                                       std::chrono::duration<double>(Clock::now() - start).count());
            }
        const double ratio = best[0] / best[1];
        std::printf("n = %3d: Invert %9.3f us, first release %9.3f us, ratio %.3f\n", n,
                    best[0] / calls * 1e6, best[1] / calls * 1e6, ratio);
        if (ratio > worst)
            worst = ratio, worstn = n;
    }
    std::printf("worst ratio %.3f at n = %d\n", worst, worstn);
}

} // namespace

int main(int argc, char** argv)
{
    // OpenBLAS starts its thread pool when it is loaded, and idle pool threads that spin take
    // the machine from whatever runs beside them: the benchmark runs again with one thread
    // from the start.
    if (!std::getenv("OPENBLAS_NUM_THREADS")) {
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        execv("/proc/self/exe", argv);
    }
    if (argc > 1 && std::string(argv[1]) == "--every_order") {
        EveryOrder();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time per call, same run):\n");
    for (const char* n : {"4", "9", "20", "50", "100", "199"})
        Ratio(reporter, std::string("BM_Invert/") + n, std::string("BM_ReferenceInvert/") + n);
    for (const char* n : {"20", "50", "100", "199"})
        Ratio(reporter, std::string("BM_Avx2PathInvert/") + n,
              std::string("BM_ReferenceInvert/") + n);
    Ratio(reporter, "BM_Invert/199", "BM_LapackInverse/199");
    Ratio(reporter, "BM_Invert/199", "BM_Avx512ArithmeticPeak/199");
    Ratio(reporter, "BM_Avx2PathInvert/199", "BM_ArithmeticPeak/199");
    Ratio(reporter, "BM_ReferenceInvert/199", "BM_ReferenceStreamInL1/199");
    Ratio(reporter, "BM_ReferenceInvert/199", "BM_ArithmeticPeak/199");
    Ratio(reporter, "BM_PortableInvert/199", "BM_PortableReferenceInvert/199");
    Ratio(reporter, "BM_PortableInvert/199", "BM_PortableArithmeticPeak/199");
    Ratio(reporter, "BM_FirstCall/199", "BM_FirstCallUnpopulated/199");
    Ratio(reporter, "BM_Invert/199", "BM_LapackSolve/199");
    Ratio(reporter, "BM_WholeAnalysis/", "BM_Invert/199");
    benchmark::Shutdown();
}
