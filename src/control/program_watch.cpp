/*
 * Defines the watcher pointer, null until one is installed.
 */
#include "control/program_watch.h"

namespace vistrel {

ProgramWatch* program_watch = nullptr;

}  // namespace vistrel
