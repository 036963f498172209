/*
 * Encodes picture data in several forms: whole or as a delta, by 16-bit words or split into four
 * byte planes. The encoders share one pattern: measure a run at the current position, write it if
 * it is long enough, and otherwise collect literals up to the next such run. The delta forms put
 * skips for unchanged data in between. The codes cover the picture or plane to its end, including
 * an unchanged tail, and no code crosses from one plane into the next.
 */
#include "lib/vsl_codes.h"

#include <algorithm>

namespace vistrel::tools {

namespace {

constexpr int WORDS = VSL_PICTURE_BYTES / 2;
constexpr int MIN_WORD_RUN = 2;  // a run of two words costs what two literal words cost
constexpr int MIN_BYTE_RUN = 3;

void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

uint16_t Word(const uint8_t* p, int i) {
  return uint16_t(p[2 * i] | (p[2 * i + 1] << 8));
}

int WordRun(const uint8_t* p, int i, int limit) {
  int n = 1;
  while (n < limit && Word(p, i + n) == Word(p, i)) n++;
  return n;
}

int ByteRun(const uint8_t* p, int limit) {
  int n = 1;
  while (n < limit && p[n] == p[0]) n++;
  return n;
}

// Literal words from `start` up to the next worthwhile run, at most `max` of them, and not
// past `end`.
int LiteralWords(const uint8_t* p, int start, int end, int max) {
  int i = start;
  while (i < end && i - start < max &&
         WordRun(p, i, std::min(MIN_WORD_RUN, end - i)) < MIN_WORD_RUN)
    i++;
  // Callers advance by the result, so it must be at least 1 or their loops would never end.
  return std::max(i - start, 1);
}

}  // namespace

Bytes VslRllData(const uint8_t* pixels) {
  Bytes out;
  int i = 0;
  while (i < WORDS) {
    const int run = WordRun(pixels, i, std::min(0x8000, WORDS - i));
    if (run >= MIN_WORD_RUN) {
      // Bit 15 marks a run and the other bits hold the length minus one, so 0x8000 words fit in
      // one code. Five equal words give 0x8004 and the word; a single literal word has the code 0.
      Put16(out, 0x8000 | uint32_t(run - 1));
      Put16(out, Word(pixels, i));
      i += run;
    } else {
      const int n = LiteralWords(pixels, i, WORDS, 0x8000);
      Put16(out, uint32_t(n - 1));
      out.insert(out.end(), pixels + 2 * i, pixels + 2 * (i + n));
      i += n;
    }
  }
  return out;
}

Bytes VslDeltaData(const uint8_t* before, const uint8_t* after) {
  // The top two bits tell the codes apart: 11 skip, 10 run, 00 literals. The lower 14 hold the
  // count itself, not minus one. Three unchanged words followed by two equal changed ones give
  // 0xC003, 0x8002 and the word.
  constexpr int MAX = 0x3FFF;
  Bytes out;
  int i = 0;
  while (i < WORDS) {
    int same = 0;
    while (i + same < WORDS && same < MAX && Word(before, i + same) == Word(after, i + same))
      same++;
    if (same > 0) {
      Put16(out, 0xC000 | uint32_t(same));
      i += same;
      continue;
    }
    // A changed stretch ends at the first unchanged word.
    int end = i;
    while (end < WORDS && Word(before, end) != Word(after, end)) end++;
    // Runs and literals are both limited to end, so they never carry unchanged words.
    while (i < end) {
      const int run = WordRun(after, i, std::min(MAX, end - i));
      if (run >= MIN_WORD_RUN) {
        Put16(out, 0x8000 | uint32_t(run));
        Put16(out, Word(after, i));
        i += run;
      } else {
        const int n = LiteralWords(after, i, end, MAX);
        Put16(out, uint32_t(n));
        out.insert(out.end(), after + 2 * i, after + 2 * (i + n));
        i += n;
      }
    }
  }
  return out;
}

// Takes every fourth byte starting at p, which must be 0 to 3: plane 1 holds pixels 1, 5, 9 and so
// on.
Bytes VslPlane(const uint8_t* pixels, int p) {
  Bytes plane(VSL_PLANE_BYTES);
  for (int k = 0; k < VSL_PLANE_BYTES; k++) plane[k] = pixels[p + 4 * k];
  return plane;
}

Bytes VslPlanesData(const uint8_t* pixels) {
  Bytes out;
  for (int p = 0; p < 4; p++) {
    const Bytes plane = VslPlane(pixels, p);
    out.insert(out.end(), plane.begin(), plane.end());
  }
  return out;
}

Bytes VslRll4Data(const uint8_t* pixels) {
  Bytes out;
  for (int p = 0; p < 4; p++) {
    const Bytes plane = VslPlane(pixels, p);
    const uint8_t* b = plane.data();
    int x = 0;
    while (x < VSL_PLANE_BYTES) {
      const int run = ByteRun(b + x, std::min(127, VSL_PLANE_BYTES - x));
      if (run >= MIN_BYTE_RUN) {
        // A positive byte is a run of 3 to 127; a negative one announces 1 to 128 literals.
        out.push_back(uint8_t(run));
        out.push_back(b[x]);
        x += run;
        continue;
      }
      const int start = x;
      while (x < VSL_PLANE_BYTES && x - start < 128 &&
             ByteRun(b + x, std::min(MIN_BYTE_RUN, VSL_PLANE_BYTES - x)) < MIN_BYTE_RUN)
        x++;
      if (x == start) x++;
      out.push_back(uint8_t(-(x - start)));
      out.insert(out.end(), b + start, b + x);
    }
  }
  return out;
}

// Here the top two bits of a code byte choose its kind: 00 short skip, 01 long skip, 10 run, 11
// literals. The low six bits hold the count minus one, which for long skips is in blocks of 64.
Bytes VslDelta4Data(const uint8_t* before, const uint8_t* after) {
  Bytes out;
  for (int p = 0; p < 4; p++) {
    const Bytes old_plane = VslPlane(before, p), new_plane = VslPlane(after, p);
    const uint8_t *o = old_plane.data(), *n = new_plane.data();
    int x = 0;
    while (x < VSL_PLANE_BYTES) {
      int same = 0;
      while (x + same < VSL_PLANE_BYTES && o[x + same] == n[x + same]) same++;
      if (same > 0) {
        // Long skips in steps of 64 (up to 4,096), the rest in one short skip.
        while (same >= 64) {
          // 200 unchanged bytes become 0x42 for three blocks, then 0x07 for the remaining 8.
          const int blocks = std::min(same / 64, 64);
          out.push_back(uint8_t(0x40 | (blocks - 1)));
          same -= blocks * 64;
          x += blocks * 64;
        }
        if (same > 0) {
          out.push_back(uint8_t(same - 1));
          x += same;
        }
        // The skip may have reached the end of the plane, so the outer condition is tested again
        // before any changed byte is read.
        continue;
      }
      int end = x;
      while (end < VSL_PLANE_BYTES && o[end] != n[end]) end++;
      while (x < end) {
        const int run = ByteRun(n + x, std::min(64, end - x));
        if (run >= MIN_BYTE_RUN) {
          out.push_back(uint8_t(0x80 | (run - 1)));
          out.push_back(n[x]);
          x += run;
        } else {
          const int start = x;
          // The run check looks at no more than MIN_BYTE_RUN bytes, enough to tell whether a run
          // starts here.
          while (x < end && x - start < 64 &&
                 ByteRun(n + x, std::min(MIN_BYTE_RUN, end - x)) < MIN_BYTE_RUN)
            x++;
          if (x == start) x++;
          out.push_back(uint8_t(0xC0 | (x - start - 1)));
          out.insert(out.end(), n + start, n + x);
        }
      }
    }
  }
  return out;
}

}  // namespace vistrel::tools
