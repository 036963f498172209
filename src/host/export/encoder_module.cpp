/*
 * Finds the shared module from the running program's own location, loads it, and calls the factory
 * it exports to make the writer. A failure to locate or load it, or to find the factory, is thrown
 * as DisplayUnavailable with the same opening words.
 */
#include "host/export/encoder_module.h"

#include <dlfcn.h>

#include <string>
#include <system_error>

#include "host/display_unavailable.h"

namespace vistrel::host {

namespace {

std::string LoadError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

DisplayUnavailable Unavailable(const std::string& why) {
  return DisplayUnavailable("the WebP and video exports cannot be loaded: " + why);
}

}  // namespace

EncoderFactory LoadEncoderFactory(const std::filesystem::path& module) {
  // Every symbol bound now: a library missing or too old stops the run before it starts,
  // not at its first picture.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw Unavailable(LoadError());
  void* factory = dlsym(handle, kEncoderFactoryName);
  if (!factory) {
    // Read before dlclose, which may replace or clear the pending dlerror text.
    const std::string why = LoadError();
    dlclose(handle);
    throw Unavailable(why);
  }
  return reinterpret_cast<EncoderFactory>(factory);
}

std::filesystem::path EncoderModulePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Unavailable("cannot find the running program: " + error.message());
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path beside = folder / kEncoderModuleName;
  // An error here also gives false, so the installed path is returned unchecked and dlopen reports
  // it if absent.
  if (std::filesystem::is_regular_file(beside, error)) return beside;
  // Folds ".." textually: /opt/bin with ../lib gives /opt/lib/vistrel-encoders.so.
  return (folder / VISTREL_ENCODER_DIR / kEncoderModuleName).lexically_normal();
}

std::unique_ptr<Export> MakeEncoderExport(const Options& options) {
  const EncoderFactory make = LoadEncoderFactory(EncoderModulePath());
  // export_file must be set; the unique_ptr takes ownership of the raw pointer.
  return std::unique_ptr<Export>(make(options.export_file->c_str(), options.export_scale,
                                      options.export_lossless, !options.virtual_clock));
}

}  // namespace vistrel::host
