// The three picture readers on a 1024x768 photo-like picture, from file to memory image, on an
// emulated PC with EMS. Items are pixels, so that rate reads as pixels per second; bytes are
// those of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "control/program_exit.h"
#include "image/image_item.h"
#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/picture_pattern.h"
#include "lib/tga_writer.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace {

using namespace vistrel;
constexpr uint16_t W = 1024, H = 768;

std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
  std::string path = vistrel::bench::ScratchFolder() + "/" + name;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // reader opens the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::string PictureFile(const char* format) {
  using namespace vistrel::tools;
  // Every format gets the same pixels and palette, so the readers differ only in the decoding and
  // the size of the file.
  const std::vector<uint8_t> pixels = PhotoPixels(W, H), palette = GreyRampPalette();
  if (std::string(format) == "gif") {
    GifPicture p;
    p.width = W;
    p.height = H;
    p.global_palette = palette;
    GifFrame f;
    f.width = W;
    f.height = H;
    f.pixels = pixels;
    p.frames.push_back(f);
    return Write("picture.gif", WriteGif(p));
  }
  if (std::string(format) == "pcx") {
    PcxPicture p;
    p.width = W;
    p.height = H;
    p.pixels = pixels;
    p.palette = palette;
    return Write("picture.pcx", WritePcx(p));
  }
  TgaPicture t;
  t.width = W;
  t.height = H;
  // Type 9 is the run-length coded picture with a colour map, so the reader has packets to decode
  // as in the other two formats.
  t.image_type = 9;
  t.pixels = pixels;
  t.palette = palette;
  return Write("picture.tga", WriteTga(t));
}

void ReadPicture(benchmark::State& state, ImageReader reader, const char* format) {
  // Must live until the function returns: the DOS calls, the EMS and the reset at the end all work
  // on this machine.
  auto machine = bench::QuietMachine();
  if (Init_Memory() != 0) {
    state.SkipWithError("no memory");
    return;
  }
  std::string path = PictureFile(format);
  state.counters["file_bytes"] = double(std::filesystem::file_size(path));
  for (auto _ : state) {
    ImageItem item;
    item.reader = reader;
    // Points into path, which therefore has to outlive the item.
    item.name = path.data();
    // Opened anew each time, so that the reader starts at the head of the file. The open and the
    // close are inside the measured time.
    item.handle = platform::DosOpen(item.name, 0);
    try {
      reader(&item);
    } catch (const ProgramExit& e) {
      state.SkipWithError("the reader refused the picture");
      break;
    }
    // Gives back the picture's memory in each iteration; without it the images would pile up until
    // the EMS ran out.
    Free_EMS(item.ems);
    platform::DosClose(item.handle);
  }
  // 1024 x 768 makes 786,432 items per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
  // Bytes of file per second: the figure the three formats are compared by.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
  ResetMemory();
}

void BM_ReadGIF(benchmark::State& s) {
  ReadPicture(s, ReadGIF, "gif");
}
void BM_ReadPCX(benchmark::State& s) {
  ReadPicture(s, ReadPCX, "pcx");
}
void BM_ReadTGA(benchmark::State& s) {
  ReadPicture(s, ReadTGA, "tga");
}

BENCHMARK(BM_ReadGIF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPCX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTGA)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
