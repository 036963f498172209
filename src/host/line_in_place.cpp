/*
 * One atomic flag joins the two calls: showing sets it, and the exchange lets a single caller
 * clear the line.
 */
#include "host/line_in_place.h"

#include <atomic>
#include <cstdio>

namespace vistrel::host {

namespace {

std::atomic<bool> shown{false};

}  // namespace

void LineInPlaceShown() {
  shown.store(true);
}

void TakeLineInPlaceOff() {
  if (!shown.exchange(false)) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace vistrel::host
