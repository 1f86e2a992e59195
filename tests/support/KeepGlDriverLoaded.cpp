// Linked into bluetide in sanitizer builds: the windowed run stops video at exit, SDL unloads the
// GL driver, and the driver's own never-freed allocations lose their library name, so the leak
// suppressions (LsanSuppressions.cpp) could not match them and the run failed with a leak report.
#include "tests/engine/render/GlDriverLeaks.h"

namespace bt::test {
// Referenced so that the initialiser is kept.
extern const bool kGlDriverKeptInBluetide = kGlDriverKeptLoaded;
} // namespace bt::test
