// The composition of the program: what start-up puts in place under the seams
// of the lower modules, the start-up sequence itself (InitLogic) and the loader
// of the language data (LoadData). Velmarin.exe and vmcli share it.
#pragma once

#include <memory>

#include "app/program_parts.h"
#include "execution/data_loader.h"
#include "language/program_index.h"

namespace vm {

// Loads the parts of the language data the flags name. 1 or -1 (the user was told).
int LoadData(int flags);

// LoadData once no sentence is in hand: the way timers, menus and the web agent's
// reload message ask for it, since a command may be waiting in a question.
void RequestDataLoad(int flags);

// Starts listing the program index's folders on a thread of its own, for the
// start-up's counting pass to take (see ProgramListingPrefetch); the program's
// entry holds it until the start-up is done. The program's parts must be in place.
std::unique_ptr<ProgramListingPrefetch> PrefetchProgramListings();

// The start-up: COM, strings, date order, settings, statistics, both passes of
// LoadData, then the working folders. 1 or -1. The program's parts must be in
// place.
int InitLogic();

// The shut-down of the logic: saves the working folder, releases the executors
// and the language tables, ends COM.
void ShutdownLogic();

}  // namespace vm
