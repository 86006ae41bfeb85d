// Registry roots by their short names, as script lines and messages write
// them; the one table of names is the registry entries' own.
#include "install/registry_text.h"
#include "package/script.h"

HKEY RootKeyFromName(const char* name) { return (HKEY)(size_t)RootByName(name); }
