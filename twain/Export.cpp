// The plug-in is the source's code whole (linked in as a whole archive); its exports are
// DS_Entry alone (scansource.map).
#include "twain/TwainSource.h"
