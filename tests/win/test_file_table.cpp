// The file table cases against the Windows build of the reader and writer,
// the one the install worker uses.
#include <windows.h>

#include "cases/file_table_cases.h"
#include "win/check.h"

int main() {
    CaseRun run = {PrintFailure, 0};
    RunFileTableRoundTrip(run);
    RunFileTableRefusals(run);
    return Finish(run, "test_file_table");
}
