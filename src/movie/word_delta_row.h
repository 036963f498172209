#pragma once
// The fast part of a word-delta row: packets that lie whole inside the row's room, the write
// window and the input's readable piece are decoded with plain pointers held in registers. The
// cursors' own checks stay for the packets at the edges.
#include <cstdint>

#include "movie/input_cursor.h"
#include "movie/write_cursor.h"

namespace vistrel {

// How a packet's bytes are stored: one length-dependent move at a time; or (on processors
// with 64-byte masked moves) one masked load and store per 64 bytes whatever the length and
// kind; or, with 32-byte vector moves, whole blocks that may reach past the
// packet, the bytes they should not have changed put back from a copy of the row. The last two
// spare the mispredicted branches of a delta frame's random packet lengths.
enum class PacketStores { Plain, Wide, Blocks };

// Whether this processor, and the system, can store packets the wide way.
bool HasWidePacketStores();
// Whether this processor can store packets the block way (32-byte vector moves).
bool HasBlockPacketStores();

// Decodes up to `packets` packets of skip, count and words; returns how many it decoded. It
// stops before the first packet that reaches an edge, leaving it to the cursors.
uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets);
// The same with the stores chosen (Wide only where HasWidePacketStores() says so, Blocks where
// HasBlockPacketStores() does).
uint32_t WordDeltaPackets(InputCursor& in, WriteCursor& out, uint32_t packets, PacketStores stores);

}  // namespace vistrel
