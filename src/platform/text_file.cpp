// The runtime's buffered text files (scripts) over DOS handles: a "\r\n" pair reads as "\n" and
// a Ctrl-Z byte ends the file.
#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_state.h"

namespace vistrel::platform {

struct TextFile {
  int handle = -1;
  uint8_t buffer[512];
  int length = 0;         // bytes in the buffer
  int position = 0;       // next byte in the buffer
  int32_t buffer_at = 0;  // file position of buffer[0]
  bool at_end = false;    // end of file or Ctrl-Z met
};

namespace {

constexpr int kEnd = -1;

int RawByte(TextFile* f) {
  if (f->at_end) return kEnd;
  if (f->position == f->length) {
    f->buffer_at += f->length;
    int n = DosRead(f->handle, f->buffer, sizeof f->buffer);
    f->position = 0;
    f->length = n < 0 ? 0 : n;
    if (f->length == 0) {
      f->at_end = true;
      return kEnd;
    }
  }
  uint8_t c = f->buffer[f->position];
  if (c == 0x1A) {
    f->at_end = true;
    return kEnd;
  }
  ++f->position;
  return c;
}

int PeekRaw(TextFile* f) {
  int c = RawByte(f);
  if (c != kEnd) --f->position;
  return c;
}

}  // namespace

TextFile* TextOpen(const char* name) {
  int handle = OpenDosFile(name, 0);
  if (handle < 0) return nullptr;
  TextFile* f = new TextFile;
  f->handle = handle;
  return f;
}

int TextGetc(TextFile* file) {
  int c = RawByte(file);
  if (c == '\r' && PeekRaw(file) == '\n') c = RawByte(file);
  return c;
}

char* TextGets(char* buffer, int size, TextFile* file) {
  if (size <= 0) return nullptr;
  int stored = 0;
  while (stored < size - 1) {
    int c = TextGetc(file);
    if (c == kEnd) break;
    buffer[stored++] = char(c);
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  return stored == 0 ? nullptr : buffer;
}

int32_t TextTell(TextFile* file) {
  return file->buffer_at + file->position;
}

int TextSeek(TextFile* file, int32_t position) {
  int32_t at = DosSeek(file->handle, position, 0);
  if (at < 0) return -1;
  file->buffer_at = at;
  file->length = 0;
  file->position = 0;
  file->at_end = false;
  return 0;
}

int TextClose(TextFile* file) {
  if (file == nullptr) return -1;
  int result = DosClose(file->handle);
  delete file;
  return result;
}

}  // namespace vistrel::platform
