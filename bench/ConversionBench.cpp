// Speed of the conversion against its input/output floor: reading the sheet
// file whole and durably writing as many bytes as its Static.spr has.

#include "bitmap/Bitmap.h"
#include "command/ConvertCommand.h"
#include "files/FileCommit.h"
#include "sheet/GenerateSpriteFile.h"
#include "spritefile/SpriteFileWriter.h"
#include "support/BitmapWriter.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tamblor {
namespace {

constexpr std::int32_t kSides[] = {586, 2048, 8192};

// One sheet file per size, made once for the whole run.
class Sheets {
public:
  static Sheets& Get() {
    static Sheets sheets;
    return sheets;
  }
  std::string Path(std::int32_t side) const {
    return folder_.File("units" + std::to_string(side) + ".bmp");
  }
  std::string Output() const { return folder_.File("Static.spr"); }
  std::string FloorOutput() const { return folder_.File("floor.spr"); }

private:
  Sheets() {
    for (const std::int32_t side : kSides) {
      test::UnitsSheet sheet(side, side);
      for (int i = 0; i < kSpriteCount; ++i) {
        for (int y = 8; y < 56; ++y) {
          for (int x = 8 + i % 16; x < 56; ++x) {
            sheet.Cell(i, x, y) =
                Rgb24{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                      static_cast<std::uint8_t>(i * 3)};
          }
        }
      }
      test::WriteBitmap(Path(side), sheet.Pixels());
    }
  }
  test::TempFolder folder_;
};

// Reads the file whole into a fresh buffer, as a one-shot program must.
std::unique_ptr<std::byte[]> ReadWhole(const std::string& path) {
  const std::uint64_t length = FileLength(path);
  auto buffer = std::make_unique_for_overwrite<std::byte[]>(length);
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::uint64_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(fd, buffer.get() + done, length - done);
    if (n <= 0) {
      throw std::runtime_error("read failed");
    }
    done += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  return buffer;
}

// Writes bytes into a new file and flushes it to the disk: the least that
// replacing a file without risking it takes.
void WriteDurably(const std::string& path, const std::vector<std::byte>& bytes) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    throw std::runtime_error("write failed");
  }
  ::close(fd);
}

// Instructions this process runs in user space, from the hardware counter.
// Machines without one (many virtual machines) give no count; scripts/bench
// then counts with callgrind instead.
class InstructionCounter {
public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.size = sizeof(attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  [[nodiscard]] std::optional<std::uint64_t> Read() const {
    std::uint64_t count = 0;
    if (fd_ < 0 || ::read(fd_, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count))) {
      return std::nullopt;
    }
    return count;
  }

private:
  int fd_ = -1;
};

// Runs body once per iteration and, where the machine counts instructions,
// reports them per sheet pixel as the counter "instr/px".
template <typename Body>
void CountPerPixel(benchmark::State& state, std::int64_t pixels, Body&& body) {
  const InstructionCounter counter;
  const std::optional<std::uint64_t> before = counter.Read();
  for (auto _ : state) {
    body();
  }
  const std::optional<std::uint64_t> after = counter.Read();
  if (before && after) {
    state.counters["instr/px"] =
        static_cast<double>(*after - *before) / static_cast<double>(state.iterations() * pixels);
  }
}

void BM_ReadBitmap(benchmark::State& state) {
  const std::string path = Sheets::Get().Path(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadBitmap(path));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileLength(path)));
}

void BM_GenerateSpriteFile(benchmark::State& state) {
  const std::string path = Sheets::Get().Path(static_cast<std::int32_t>(state.range(0)));
  CountPerPixel(state, state.range(0) * state.range(0),
                [&] { benchmark::DoNotOptimize(GenerateSpriteFile(path, "", {})); });
}

void BM_WriteSpriteFile(benchmark::State& state) {
  const SpriteFile file = GenerateSpriteFile(Sheets::Get().Path(586), "", {});
  for (auto _ : state) {
    FileCommit commit;
    WriteSpriteFile(commit.Add(Sheets::Get().Output(), WhenTaken::Replace), kSpriteCount,
                    [&](SpriteSink& sink) {
                      for (const SpriteRecord& sprite : file.sprites) {
                        sink.Add(sprite);
                      }
                    });
    static_cast<void>(commit.Commit()); // a name left behind does not change the speed
  }
}

// The whole conversion as convert makes it: the sheet read a row of cells at
// a time, each sprite written out as it is encoded, Static.spr flushed and
// renamed into place.
void BM_Conversion(benchmark::State& state) {
  const std::string path = Sheets::Get().Path(static_cast<std::int32_t>(state.range(0)));
  CountPerPixel(state, state.range(0) * state.range(0), [&] {
    FileCommit commit;
    WriteConvertedSheet(commit.Add(Sheets::Get().Output(), WhenTaken::Replace), path, "", {});
    static_cast<void>(commit.Commit()); // a name left behind does not change the speed
  });
}

// What any conversion must at least do: read the sheet file whole and write
// (and flush to the disk) as many bytes as its Static.spr has.
void BM_Floor(benchmark::State& state) {
  const std::string path = Sheets::Get().Path(static_cast<std::int32_t>(state.range(0)));
  const std::vector<std::byte> output(SerializeSpriteFile(GenerateSpriteFile(path, "", {})).size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadWhole(path));
    WriteDurably(Sheets::Get().FloorOutput(), output);
  }
}

void SheetSizes(benchmark::internal::Benchmark* benchmark) {
  for (const std::int32_t side : kSides) {
    benchmark->Arg(side);
  }
  benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadBitmap)->Arg(586)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateSpriteFile)->Arg(586)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSpriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Conversion)->Apply(SheetSizes);
BENCHMARK(BM_Floor)->Apply(SheetSizes);

// Prints the console table, then each conversion's ratio to its floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "\nConversion time / floor time (read the sheet whole, write Static.spr's bytes):\n");
    for (const std::int32_t side : kSides) {
      const std::string arg = "/" + std::to_string(side);
      const auto conversion = times_.find("BM_Conversion" + arg);
      const auto floor = times_.find("BM_Floor" + arg);
      if (conversion != times_.end() && floor != times_.end()) {
        std::printf("  %5d x %-5d  %.2f x\n", side, side, conversion->second / floor->second);
      }
    }
  }

private:
  std::map<std::string, double> times_;
};

} // namespace
} // namespace tamblor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  tamblor::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
