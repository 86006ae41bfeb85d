// One installation or removal of a product at a time: setup (with its
// rollback) and the uninstaller hold a named mutex per product key name for
// as long as they may change the machine.
#ifndef QM_INSTALL_PRODUCT_LOCK_H
#define QM_INSTALL_PRODUCT_LOCK_H

// Takes the lock of productKeyName for the rest of the process. When
// another process holds it, says so in a box with the given caption and
// yields false: the caller then ends without changing anything.
bool LockProduct(const char* caption);
// Lets the lock go before the process ends (the uninstaller handing over to
// its temporary copy).
void UnlockProduct();

#endif
