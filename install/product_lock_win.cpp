// The per-product mutex.
#include "install/product_lock.h"

#include "state/app_state.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

static const char kBusy[] =
    "Another installation or removal of %s is running.\nPlease wait until it has finished, then try again.";

static HANDLE productLock = 0;

bool LockProduct(const char* caption) {
    if (productLock) return true;
    // A mutex name may not hold a backslash beyond its namespace prefix.
    char* name = Join("Quillmount.", app.productKeyName ? app.productKeyName : "");
    if (!name) return true;
    for (char* c = name; *c; ++c)
        if (*c == '\\') *c = '/';
    productLock = CreateMutexA(0, FALSE, name);
    MemRelease(name);
    if (!productLock) return true;  // no lock to be had: nothing to wait for
    DWORD taken = WaitForSingleObject(productLock, 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) return true;
    CloseHandle(productLock);
    productLock = 0;
    const char* product = app.productName && app.productName[0] ? app.productName : app.productKeyName;
    MessageBoxArgs(0, caption, kBusy, product ? product : "", MB_ICONEXCLAMATION);
    return false;
}

void UnlockProduct() {
    if (!productLock) return;
    ReleaseMutex(productLock);
    CloseHandle(productLock);
    productLock = 0;
}
