// The checkpoint of the worker threads (install and uninstall): before each
// step a worker waits while the user interface asks a question, then takes a
// quit order posted to its thread.
#ifndef QM_INSTALL_WORKER_CHECKPOINT_H
#define QM_INSTALL_WORKER_CHECKPOINT_H

// Waits while the user interface holds proceedEvent, then takes a quit
// order posted to this thread. False when the worker must stop.
bool KeepGoing();

#endif
