// Stand-ins for broken RAR libraries: built once without RARSetPassword, once complete but reporting version 3.
#include "unrar/unrar.h"

// C linkage keeps the function names unmangled, and default visibility exports them even in a
// build that hides symbols, so they can be looked up by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Reports the failure both ways, through OpenResult and the null handle. The argument is written
// to, so it must not be null.
FAKE_EXPORT HANDLE RAROpenArchive(struct RAROpenArchiveData* data) {
    data->OpenResult = ERAR_BAD_ARCHIVE;
    return nullptr;
}
FAKE_EXPORT HANDLE RAROpenArchiveEx(struct RAROpenArchiveDataEx* data) {
    data->OpenResult = ERAR_BAD_ARCHIVE;
    return nullptr;
}
FAKE_EXPORT int RARCloseArchive(HANDLE) {
    return ERAR_ECLOSE;
}
FAKE_EXPORT int RARReadHeader(HANDLE, struct RARHeaderData*) {
    return ERAR_BAD_DATA;
}
FAKE_EXPORT int RARReadHeaderEx(HANDLE, struct RARHeaderDataEx*) {
    return ERAR_BAD_DATA;
}
FAKE_EXPORT int RARProcessFile(HANDLE, int, char*, char*) {
    return ERAR_BAD_DATA;
}
FAKE_EXPORT int RARProcessFileW(HANDLE, int, wchar_t*, wchar_t*) {
    return ERAR_BAD_DATA;
}
FAKE_EXPORT void RARSetCallback(HANDLE, UNRARCALLBACK, LPARAM) {}
FAKE_EXPORT void RARSetChangeVolProc(HANDLE, CHANGEVOLPROC) {}
FAKE_EXPORT void RARSetProcessDataProc(HANDLE, PROCESSDATAPROC) {}
#ifndef FAKE_WITHOUT_PASSWORD
// Compiled out when FAKE_WITHOUT_PASSWORD is defined, which makes the symbol itself absent from
// that build.
FAKE_EXPORT void RARSetPassword(HANDLE, char*) {}
#endif
FAKE_EXPORT int RARGetDllVersion() {
    return 3;
}
