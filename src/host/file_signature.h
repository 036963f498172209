#pragma once
// What kind of file a file is by its contents, for a file whose name does not say: the signatures
// the desktop's file types know movies by (FLI and FLC magic numbers), a VSL movie's first frame
// header, and the headers of the GIF, PCX and TGA pictures the program reads. Plain byte work, so
// that every flavour of host knows files the same way.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vistrel::host {

// How many bytes from the start of a file KindBySignature looks at.
constexpr size_t kSignatureBytes = 128;

// The extension (".FLC", upper case, with its point) of the kind `start` (the file's first bytes,
// up to kSignatureBytes of them) shows, for a file of `file_size` bytes; `next_frame` is what lies
// six bytes past a VSL frame's header and its data (the next frame's header, or nothing at the
// end of the file). Empty when the contents match no kind.
std::string KindBySignature(std::span<const uint8_t> start, uint64_t file_size,
                            std::span<const uint8_t> next_frame);

// Where the second VSL frame would start, given the first bytes: 0 when they are no VSL frame.
uint64_t SecondVslFrame(std::span<const uint8_t> start);

// True when `extension` (with its point, any case) names a kind the program plays by its name.
bool KnownExtension(std::string_view extension);

// The kind of the host file `path` by its contents (reading at most its first bytes and one VSL
// frame header); empty when it matches none or cannot be read.
std::string KindOfHostFile(const std::string& path);

}  // namespace vistrel::host
