/* The launcher's description and version as an ELF note, read back by the launcher's version-resource reader. */
#include <stddef.h>
#include <stdint.h>

#ifndef ORU_VERSION_TEXT
#error "ORU_VERSION_TEXT must name the project version"
#endif

/* The descriptor: the UTF-8 description, a NUL, the version, a NUL (from the literal's own terminator). */
#define ORU_NOTE_DESCRIPTOR "\xE6\xB8\xB8\xE6\x88\x8F\xE7\x99\xBB\xE9\x99\x86\xE5\x99\xA8" "\0" ORU_VERSION_TEXT

struct OruVersionNote {
    uint32_t nameSize;
    uint32_t descriptorSize;
    uint32_t type;
    char name[4];
    char descriptor[(sizeof(ORU_NOTE_DESCRIPTOR) + 3) & ~(size_t)3];
};

__attribute__((section(".note.oru.version"), aligned(4), used))
static const struct OruVersionNote kOruVersionNote = {
    4, sizeof(ORU_NOTE_DESCRIPTOR), 1, "Oru", ORU_NOTE_DESCRIPTOR};
