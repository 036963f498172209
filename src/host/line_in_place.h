#pragma once
// A line rewritten in place on the terminal through standard error (an export's progress).
// Standard output is often the same terminal: whatever else goes to it takes the line off
// first, so that a message starts at the left margin instead of at the end of the line, and
// the next rewrite starts on a line of its own after it.
namespace vistrel::host {

// A line is now on the terminal, its cursor at its end.
void LineInPlaceShown();
// Takes the line off the terminal when one is there: back to its start, cleared to the end.
void TakeLineInPlaceOff();

}  // namespace vistrel::host
