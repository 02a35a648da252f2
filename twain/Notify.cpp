#include "twain/TwainSource.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

// The manager's entry: in the hosting process when the application carries it (as ours does),
// else in the library SUITE_TWAIN_DSM names by its absolute path. Never a bare library name,
// which the loader would look up along the library path.
DSMENTRYPROC FindManagerEntry()
{
    if (void* entry = dlsym(RTLD_DEFAULT, "DSM_Entry"))
        return reinterpret_cast<DSMENTRYPROC>(entry);
    const char* path = std::getenv("SUITE_TWAIN_DSM");
    if (!path || path[0] != '/')
        return nullptr;
    // Kept loaded: a library the process loaded once stays, and the next notice finds it.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<DSMENTRYPROC>(dlsym(library, "DSM_Entry")) : nullptr;
}

void SendToManager(TW_UINT16 message)
{
    if (DSMENTRYPROC entry = FindManagerEntry())
        entry(&dsIdentity, &appIdentity, DG_CONTROL, DAT_NULL, message, nullptr);
}

} // namespace

void NotifyXferReady()
{
    DSState = 600;
    SendToManager(MSG_XFERREADY);
}

void NotifyCloseDSReq()
{
    SendToManager(MSG_CLOSEDSREQ);
}
