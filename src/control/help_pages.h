#pragma once
// The help pages: four screens of usage text, shown one after another with a key wait between.
namespace vistrel {

constexpr int HELP_PAGE_COUNT = 4;
extern const char* const help_pages[HELP_PAGE_COUNT];

// Clears the screen and prints each page in turn, waiting for a key before pages 2 to 4.
void Show_Help_Pages();

}  // namespace vistrel
