#include "safety/archiveinspector.h"
#include "safety/tzbbackupfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>

// Creating and verifying an archive of one 256 MiB file of mixed data (blocks of ledger-like text
// alternating with random blocks), against plain single-threaded zlib level 1 on the same data.
namespace {

constexpr qint64 kFileSize = 256LL * 1024 * 1024;
constexpr qint64 kBlock = 1024 * 1024;

struct Fixture
{
    QTemporaryDir dir;
    QString source = dir.filePath("src");
    QString data = source + "/mixed.dat";
    QString archive = dir.filePath("mixed.bak");
    QString plain = dir.filePath("mixed.z");

    Fixture()
    {
        QDir().mkpath(source);
        QFile out(data);
        out.open(QIODevice::WriteOnly);
        QRandomGenerator random(42);
        QByteArray block(kBlock, Qt::Uninitialized);
        for (qint64 at = 0, n = 0; at < kFileSize; at += kBlock, ++n) {
            if (n % 2) {
                random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            } else {
                block.clear();
                for (int i = 0; block.size() < kBlock; ++i)
                    block += "2024-03-" + QByteArray::number(i % 28 + 1) + " voucher " +
                             QByteArray::number(n * 9973 + i) + " account 1001 amount " +
                             QByteArray::number((i * 7919) % 100000) + ".00\n";
                block.truncate(kBlock);
            }
            out.write(block);
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Reads source in 1 MiB blocks through one zlib stream at level 1 into target.
void plainDeflate(const QString &source, const QString &target)
{
    QFile in(source), out(target);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray input(kBlock, Qt::Uninitialized), output(kBlock, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(input.data(), input.size());
        flush = n < input.size() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef *>(input.data());
        z.avail_in = uInt(qMax<qint64>(n, 0));
        do {
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = uInt(output.size());
            deflate(&z, flush);
            out.write(output.constData(), output.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
}

// Inflates target's single zlib stream, discarding the output.
qint64 plainInflate(const QString &source)
{
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    z_stream z{};
    inflateInit2(&z, 15);
    QByteArray input(kBlock, Qt::Uninitialized), output(kBlock, Qt::Uninitialized);
    qint64 total = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qint64 n = in.read(input.data(), input.size());
        if (n <= 0)
            break;
        z.next_in = reinterpret_cast<Bytef *>(input.data());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = uInt(output.size());
            rc = inflate(&z, Z_NO_FLUSH);
            total += output.size() - z.avail_out;
        } while (z.avail_out == 0 && rc == Z_OK);
    }
    inflateEnd(&z);
    return total;
}

void BM_PlainZlibLevel1(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        plainDeflate(f.data, f.plain);
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["ratio"] = double(QFileInfo(f.plain).size()) / double(kFileSize);
}

void BM_CreateArchive(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        TZBBackupFile backup;
        backup.setThreadCount(int(state.range(0)));
        if (!backup.backup(f.source, f.archive, true))
            state.SkipWithError("backup failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["ratio"] = double(QFileInfo(f.archive).size()) / double(kFileSize);
}

void BM_PlainZlibInflate(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!QFileInfo::exists(f.plain))
        plainDeflate(f.data, f.plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainInflate(f.plain));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_VerifyArchive(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!QFileInfo::exists(f.archive)) {
        TZBBackupFile backup;
        backup.backup(f.source, f.archive, true);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ArchiveInspector::inspectFile(f.archive));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

// Argument of BM_CreateArchive: compression threads (0 = one per processor).
BENCHMARK(BM_PlainZlibLevel1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CreateArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_VerifyArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
