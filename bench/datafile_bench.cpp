// Writing and reading a data file of 16 M cyclic-voltammetry points with the system data length
// at 16 M: the container writes the file (serializer and atomic replace) and reads it (whole-file
// read, serializer, regenerated potentials). Beside them the floors, the fastest plain passes over
// the same bytes: the file's bytes written from memory to a new file in pieces of 8 MiB, each
// handed to the disk as soon as it is written, and synced; and the file read from the page cache
// through one buffer of 128 KiB. bench/run_datafile.sh prints
// the ratios. The file lives in $DATAFILE_BENCH_DIR (default /tmp).
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kDataLength = 131072 << 7; // the largest setting: 16 M points

std::string BenchFile()
{
    const char* dir = std::getenv("DATAFILE_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/datafile_bench_cv.bin";
}

// A cyclic voltammogram of 16 M currents: only the currents are stored.
std::unique_ptr<CExpData> MakeVoltammogram()
{
    auto d = std::make_unique<CExpData>(kDataLength);
    d->m_iTechnique = 0;
    d->m_iPointCount = kDataLength;
    d->m_fInitE = 0.0f;
    d->m_fHighE = 1.0f;
    d->m_fLowE = -1.0f;
    d->m_fInitPN = 1.0f;
    d->m_fSampleInterval = 0.001f;
    for (int i = 0; i < kDataLength; ++i)
        d->m_pY[i] = 1e-6f * static_cast<float>(i % 2000 - 1000);
    return d;
}

void BM_Write(benchmark::State& state)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const auto d = MakeVoltammogram();
    const std::string path = BenchFile();
    for (auto _ : state) {
        if (!d->WriteDataFile(path))
            state.SkipWithError("the file could not be written");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDataLength) * 4);
    plat::SetUi(nullptr);
}

void BM_Read(benchmark::State& state)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string path = BenchFile();
    for (auto _ : state) {
        // A new container per read, as every load builds one.
        CExpData d(kDataLength);
        d.m_strPathName = path;
        if (!d.ReadFile() || d.m_iPointCount != kDataLength)
            state.SkipWithError("the file did not read back");
        benchmark::DoNotOptimize(d.m_pX[kDataLength - 1]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDataLength) * 4);
    plat::SetUi(nullptr);
}

void BM_WriteFloor(benchmark::State& state)
{
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    // The file's bytes, read in one call into an array of its size.
    std::vector<char> bytes;
    const int in = open(BenchFile().c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = in >= 0 ? lseek(in, 0, SEEK_END) : -1;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        if (pread(in, bytes.data(), bytes.size(), 0) != size)
            bytes.clear();
    }
    if (in >= 0)
        close(in);
    if (bytes.empty()) {
        state.SkipWithError("no data file to copy");
        return;
    }
    const std::string path = BenchFile() + ".floor";
    for (auto _ : state) {
        state.PauseTiming();
        unlink(path.c_str());
        state.ResumeTiming();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t put = write(fd, bytes.data() + done, std::min(kPiece, bytes.size() - done));
            if (put <= 0)
                break;
            (void)sync_file_range(fd, static_cast<off_t>(done), put, SYNC_FILE_RANGE_WRITE);
            done += static_cast<std::size_t>(put);
        }
        if (fd < 0 || done != bytes.size() || fsync(fd) != 0)
            state.SkipWithError("the copy could not be written");
        if (fd >= 0)
            close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReadFloor(benchmark::State& state)
{
    std::vector<char> buffer(128 * 1024);
    std::int64_t total = 0;
    for (auto _ : state) {
        total = 0;
        const int fd = open(BenchFile().c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = fd >= 0 ? 0 : -1;
        while (fd >= 0 && (got = read(fd, buffer.data(), buffer.size())) > 0)
            total += got;
        if (got != 0)
            state.SkipWithError("the file could not be read");
        if (fd >= 0)
            close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * total);
}

} // namespace

// Write first: the floors and the read read the file it leaves.
BENCHMARK(BM_Write)->Name("write_cv_16M")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WriteFloor)->Name("write_floor")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Read)->Name("read_cv_16M")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReadFloor)->Name("read_floor")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
