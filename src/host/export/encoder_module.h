#pragma once
// The WebP and video exports are a module of their own, vistrel-encoders.so, loaded only when
// one of them is asked for: their libraries (libwebp, FFmpeg's) are some 150 shared objects,
// which would otherwise be loaded by every start of the program, a thumbnail's or a --version's
// included. The module uses the program's own export code (it is linked to export its symbols)
// and hands back its writer through one function with a C name.
#include <filesystem>
#include <memory>

#include "host/export/export.h"

namespace vistrel::host {

inline constexpr char kEncoderModuleName[] = "vistrel-encoders.so";
inline constexpr char kEncoderFactoryName[] = "vistrel_make_encoder_export";
// The writer for `path` (.webp or a video ending); throws DisplayUnavailable as MakeExport does.
// `real_clock`: the run plays in real time (its pictures should not wait for the encoder).
using EncoderFactory = Export* (*)(const char* path, int scale, bool lossless, bool real_clock);

// Loads the module at `module` (it stays loaded until the program ends) and takes its factory.
// Throws DisplayUnavailable, naming what is missing, when the module or one of its libraries
// cannot be loaded.
EncoderFactory LoadEncoderFactory(const std::filesystem::path& module);
// Where the module is for the running program: beside it in the build tree, else where the
// installation puts it, relative to the program. Never taken from the user or the environment.
std::filesystem::path EncoderModulePath();
// The WebP or video writer for options.export_file, made by the module.
std::unique_ptr<Export> MakeEncoderExport(const Options& options);

}  // namespace vistrel::host
