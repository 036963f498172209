#pragma once
// The fast part of a word-delta row: packets that lie whole inside the row's room, the write
// window and the input's readable piece are decoded with plain pointers held in registers. The
// cursors' own checks stay for the packets at the edges.
#include <cstdint>

#include "movie/input_cursor.h"
#include "movie/write_cursor.h"

namespace vistrel {

// Decodes up to `packets` packets of skip, count and words; returns how many it decoded. It
// stops before the first packet that reaches an edge, leaving it to the cursors.
uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets);

}  // namespace vistrel
