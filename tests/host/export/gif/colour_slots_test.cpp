// The GIF export's colour-to-entry table: after any mix of adding, overwriting and removing
// (removals close the gaps in the probe runs they leave), every colour finds the entry it was
// last given and a removed one finds none, as a plain map says.
#include "host/export/gif/colour_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace vistrel::host {
namespace {

TEST(ColourSlots, AgreesWithAMapThroughAddsOverwritesAndRemovals) {
  std::mt19937 random(11);
  // More colours than a table holds at once, so that entries come and go; never more than 256
  // live, as the coder's table never holds more.
  std::vector<uint32_t> pool(700);
  for (uint32_t& colour : pool) colour = random() & 0xFFFFFF;
  pool[0] = 0;  // black, the colour an empty key must not be mistaken for
  ColourSlots slots;
  std::map<uint32_t, uint8_t> model;
  for (int step = 0; step < 200000; ++step) {
    const uint32_t colour = pool[random() % pool.size()];
    const uint8_t entry = uint8_t(random());
    const unsigned what = random() % 3;
    if (what == 0 && model.size() < 256) {
      slots.add(colour, entry);
      model.emplace(colour, entry);
    } else if (what == 1 && (model.size() < 256 || model.contains(colour))) {
      slots.set(colour, entry);
      model[colour] = entry;
    } else {
      slots.erase(colour);
      model.erase(colour);
    }
    if (step % 1000 == 0 || step > 199000) {
      for (uint32_t c : pool) {
        const auto found = model.find(c);
        ASSERT_EQ(slots.find(c), found == model.end() ? -1 : int(found->second))
            << "colour " << c << " after step " << step;
      }
    }
  }
  slots.clear();
  for (uint32_t c : pool) EXPECT_EQ(slots.find(c), -1);
}

}  // namespace
}  // namespace vistrel::host
