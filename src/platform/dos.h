#pragma once
// DOS as the program uses it: file handles, the directory search, path split and merge, break
// checking and exit. Names match without regard to case on the host's file system; `\` and `/`
// both separate directories. Every call here is a DOS call: a pending Ctrl-C or Ctrl-Break is
// acted on at its start (the INT 23h handler runs), as DOS does with break checking on.
#include <cstdint>

namespace vistrel::platform {

// File primitives; on failure they return -1 and set errno to the DOS error code
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid handle,
// 80 file exists).
int DosOpen(const char* name, uint16_t mode);  // mode 0 read, 1 write, 2 read/write
int DosCreateNew(const char* name);            // fails (errno 80) when the file exists
int DosDelete(const char* name);               // 0 when removed (INT 21h 41h)
int DosRead(int handle, uint8_t* buffer, uint16_t count);
int DosWrite(int handle, const uint8_t* buffer, uint16_t count);
int32_t DosSeek(int handle, int32_t offset, int origin);  // 0 start, 1 current, 2 end
int DosClose(int handle);

// Buffered text file of the runtime (scripts): fgets semantics on a DOS handle. The line keeps
// its '\n' (a "\r\n" pair reads as "\n"); at most size - 1 characters are stored.
struct TextFile;
TextFile* TextOpen(const char* name);  // nullptr when it cannot be opened (errno set)
char* TextGets(char* buffer, int size, TextFile* file);  // nullptr at end of file
int TextClose(TextFile* file);
// Read position of a text file as a byte offset from the file's start (a "\r\n" pair counts two
// bytes), and moving it; the scripts step back over whole lines with them. TextTell returns -1
// and TextSeek returns -1 on failure; TextSeek returns 0 when done.
int32_t TextTell(TextFile* file);
int TextSeek(TextFile* file, int32_t offset);
// One character with the same translation as TextGets; -1 at end of file.
int TextGetc(TextFile* file);

// Directory search for ordinary files (no directories, no dot files) with DOS wildcards.
// Matches come sorted by name without regard to case. `ff_name` is the name as stored on disk.
constexpr int MAXPATH = 1024;  // host paths are longer than DOS's 80
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 1024;
constexpr int MAXFILE = 256;
constexpr int MAXEXT = 256;
struct ffblk {
  char ff_name[MAXFILE + MAXEXT];
  uint32_t ff_fsize;
  uint8_t ff_attrib;
  int ff_search;  // the search this block belongs to (internal)
};
int findfirst(const char* pattern, ffblk* block, int attrib);  // 0 found, -1 none (errno set)
int findnext(ffblk* block);                                    // 0 found, -1 no more

// Path split and merge, DOS style: drive "C:", directory with its trailing separator, name,
// extension with its dot. fnsplit returns the flags below for the parts it found.
constexpr int WILDCARDS = 0x01, EXTENSION = 0x02, FILENAME = 0x04, DIRECTORY = 0x08, DRIVE = 0x10;
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);

// Break checking (INT 21h 33h 01h), the Ctrl-Break vector (INT 23h) and SIGINT.
void setcbrk(int on);
// INT 23h handler: returning 0 ends the program at once with status 0, skipping the normal exit
// processing; returning nonzero goes on.
void ctrlbrk(int (*handler)());
// The runtime's SIGINT handler: takes over INT 23h; called with the signal number. It must not
// return (it ends the program).
void signal_sigint(void (*handler)(int));

}  // namespace vistrel::platform
