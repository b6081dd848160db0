// The navigation data path at scale: what the window does with each address
// the engine reports (VisitHistory::record, then AddressList::promote for an
// address the user asked for), with 1,000, 10,000 and 100,000 distinct
// addresses already held. Each navigation should cost the same whatever the
// size: the history and the list are meant to do no linear work per call.
//
// Times are per batch of navigations (the "batch" counter); the driver
// divides. A batch of new addresses grows the structures, so they are rebuilt,
// untimed, before the growth reaches a tenth of their size.
//
// The Window benchmarks send the same navigations through the window's own
// handler (TMainForm with an engine that loads nothing), where the address
// box's QComboBox shows the list and its completer may add costs of their own
// per row. WindowPrefixCleared is the same with the completer's prefix emptied
// from outside before each navigation, as the window has done itself since
// the benchmarks found the cost.

#include "QuietServices.h"

#include "mainwindow/AddressList.h"
#include "mainwindow/Main.h"
#include "mainwindow/VisitHistory.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Addresses as the engine reports them: distinct, of a usual length.
QString address(int i)
{
    return QStringLiteral("https://site-%1.example.org/articles/%2/index.html").arg(i % 997).arg(i);
}

// Addresses 0 .. n-1 are the ones already held; fresh ones follow.
const std::vector<QString> &addresses(int count)
{
    static std::vector<QString> pool;
    while (int(pool.size()) < count)
        pool.push_back(address(int(pool.size())));
    return pool;
}

constexpr int FreshBase = 1'000'000;

const std::vector<QString> &freshAddresses(int count)
{
    static std::vector<QString> pool;
    while (int(pool.size()) < count)
        pool.push_back(address(FreshBase + int(pool.size())));
    return pool;
}

// A shuffled order over the held addresses, the same on every run.
std::vector<int> revisitOrder(int n, int count)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::vector<int> order(count);
    std::generate(order.begin(), order.end(), [&] { return pick(random); });
    return order;
}

// The window's data path on its own.
struct DataPath {
    VisitHistory history;
    AddressList list;

    void navigate(const QString &url)
    {
        history.record(url);
        list.promote(url);
    }
    void fill(const std::vector<QString> &held, int n)
    {
        for (int i = 0; i < n; ++i)
            navigate(held[i]);
    }
};

// The window itself, fed by an engine that loads nothing.
enum class Completion { AsBuilt, PrefixCleared };

template <Completion completion> struct WindowPath {
    std::unique_ptr<StubEngine> owned = std::make_unique<StubEngine>();
    StubEngine &engine = *owned;
    QuietServices quiet;
    TMainForm window{std::move(owned), quiet.services(), StartPageOnly(QString())};
    QComboBox *urls = window.findChild<QComboBox *>(QStringLiteral("URLs"));

    WindowPath()
    {
        if (!urls || !urls->completer())
            qFatal("the window has no URLs box with a completer");
        window.show();
        QCoreApplication::processEvents();
    }
    void navigate(const QString &url)
    {
        // PrefixCleared: what the window would do if it emptied the address
        // box's completion prefix before promoting an address, so that the
        // completer's refilter on each new row stops at once.
        if constexpr (completion == Completion::PrefixCleared)
            urls->completer()->setCompletionPrefix(QString());
        // As for a typed address: the command marks it for the list, then the
        // engine reports it.
        window.GoToAddress();
        emit engine.BeforeNavigate2(url);
        emit engine.NavigateComplete2(url);
    }
    void fill(const std::vector<QString> &held, int n)
    {
        if (n == 0)
            return;
        navigate(held[0]);
        // Filling through the handler with the completer attached costs time
        // in proportion to the list for each address (see RESULTS.md), minutes
        // for 100,000. The completer is detached while the rest are filled in
        // and attached again after, which leaves the box as navigating would
        // have, completion prefix included.
        QCompleter *completer = urls->completer();
        QAbstractItemModel *model = completer->model();
        completer->setModel(nullptr);
        for (int i = 1; i < n; ++i)
            navigate(held[i]);
        completer->setModel(model);
    }
};

template <typename Path> std::unique_ptr<Path> prefilled(int n)
{
    auto path = std::make_unique<Path>();
    path->fill(addresses(n), n);
    QCoreApplication::processEvents();
    return path;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Navigations to addresses never seen, n already held.
template <typename Path> void NewAddresses(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int batch = int(state.range(1));
    const int growth = std::max(batch, n / 10);
    const auto &fresh = freshAddresses(growth);
    std::unique_ptr<Path> path;
    int used = growth;
    for (auto _ : state) {
        if (used + batch > growth) {
            path.reset();
            path = prefilled<Path>(n);
            used = 0;
        }
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            path->navigate(fresh[used + i]);
        state.SetIterationTime(seconds(Clock::now() - start));
        used += batch;
        QCoreApplication::processEvents();
    }
    state.counters["batch"] = batch;
    state.counters["held"] = n;
}

// Navigations back to addresses already held, in a shuffled order: the
// history moves its current entry, the list moves the item to the top. The
// addresses come from the `pool` most recently added ones, or from all.
template <typename Path> void revisit(benchmark::State &state, int pool)
{
    const int n = int(state.range(0));
    const int batch = int(state.range(1));
    pool = std::min(pool, n);
    const auto &held = addresses(n);
    std::vector<int> order = revisitOrder(pool, 1 << 16);
    for (int &index : order)
        index += n - pool;
    std::unique_ptr<Path> path = prefilled<Path>(n);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            path->navigate(held[order[next]]);
            next = (next + 1) % order.size();
        }
        state.SetIterationTime(seconds(Clock::now() - start));
        QCoreApplication::processEvents();
    }
    state.counters["batch"] = batch;
    state.counters["held"] = n;
}

// Back and forth among the last hundred addresses, as browsing mostly goes.
template <typename Path> void RecentAddresses(benchmark::State &state)
{
    revisit<Path>(state, 100);
}

// Any held address, each as likely as the next: every call then reaches
// memory the caches have not seen lately, the more so the more is held.
template <typename Path> void AnyAddresses(benchmark::State &state)
{
    revisit<Path>(state, std::numeric_limits<int>::max());
}

// The least any structure must do with AnyAddresses' input: read the address
// (case-folding it). What this costs more at 100,000 than at 1,000 comes from
// the memory hierarchy, not from the history or the list.
struct ReadOnly {
    void navigate(const QString &url) { benchmark::DoNotOptimize(url.toCaseFolded()); }
    void fill(const std::vector<QString> &, int) { }
};

void Sizes(benchmark::internal::Benchmark *b, int batch)
{
    for (int n : {1'000, 10'000, 100'000})
        b->Args({n, batch});
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

using Window = WindowPath<Completion::AsBuilt>;
using WindowPrefixCleared = WindowPath<Completion::PrefixCleared>;

BENCHMARK(NewAddresses<DataPath>)->Apply([](auto *b) { Sizes(b, 100); }) -> MinTime(0.2);
// Long enough to span several of the address list's compactions at 100,000.
BENCHMARK(RecentAddresses<DataPath>)->Apply([](auto *b) { Sizes(b, 100); }) -> MinTime(0.5);
BENCHMARK(AnyAddresses<DataPath>)->Apply([](auto *b) { Sizes(b, 100); }) -> MinTime(0.5);
BENCHMARK(AnyAddresses<ReadOnly>)->Apply([](auto *b) { Sizes(b, 100); }) -> MinTime(0.2);
// Through the window a new address may cost milliseconds: few, small batches.
BENCHMARK(NewAddresses<Window>)->Apply([](auto *b) { Sizes(b, 10); }) -> Iterations(10);
BENCHMARK(AnyAddresses<Window>)->Apply([](auto *b) { Sizes(b, 100); }) -> Iterations(20);
BENCHMARK(NewAddresses<WindowPrefixCleared>)->Apply([](auto *b) { Sizes(b, 10); }) -> Iterations(10);
BENCHMARK(AnyAddresses<WindowPrefixCleared>)->Apply([](auto *b) { Sizes(b, 100); }) -> Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The window benchmarks need an application; Qt is given no arguments.
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
