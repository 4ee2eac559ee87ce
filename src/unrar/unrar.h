// The unrar.dll programming interface (structures, constants, the twelve entry points) as our RAR library exports it.
#pragma once

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C interface through which a program lists, tests or extracts RAR archives, with the
// codes and structures that cross it. A caller fills an open structure and gets a handle, or null
// with the reason in OpenResult. It then alternates reading a header with processing that entry,
// until a call returns something other than ERAR_SUCCESS, and closes the handle at the end.
// Callbacks and a password can be attached to the handle in between. Values, field order and field
// sizes are a binary contract: caller and library must be built with the same ones.
#define ERAR_SUCCESS 0
#define ERAR_END_ARCHIVE 10
#define ERAR_NO_MEMORY 11
#define ERAR_BAD_DATA 12
#define ERAR_BAD_ARCHIVE 13
#define ERAR_UNKNOWN_FORMAT 14
#define ERAR_EOPEN 15
#define ERAR_ECREATE 16
#define ERAR_ECLOSE 17
#define ERAR_EREAD 18
#define ERAR_EWRITE 19
#define ERAR_SMALL_BUF 20
#define ERAR_UNKNOWN 21
#define ERAR_MISSING_PASSWORD 22
#define ERAR_EREFERENCE 23
#define ERAR_BAD_PASSWORD 24

// Opening accepts just these three modes; another value yields a null handle and ERAR_UNKNOWN.
#define RAR_OM_LIST 0
#define RAR_OM_EXTRACT 1
#define RAR_OM_LIST_INCSPLIT 2

#define RAR_SKIP 0
#define RAR_TEST 1
#define RAR_EXTRACT 2

#define RAR_VOL_ASK 0
#define RAR_VOL_NOTIFY 1

#define RAR_DLL_VERSION 8

#define RAR_HASH_NONE 0
#define RAR_HASH_CRC32 1
#define RAR_HASH_BLAKE2 2

// Each flag is a separate bit, so they combine: an encrypted directory reads 0x24.
#define RHDF_SPLITBEFORE 0x01
#define RHDF_SPLITAFTER 0x02
#define RHDF_ENCRYPTED 0x04
#define RHDF_SOLID 0x10
#define RHDF_DIRECTORY 0x20

#define ROADF_VOLUME 0x0001
#define ROADF_COMMENT 0x0002
#define ROADF_LOCK 0x0004
#define ROADF_SOLID 0x0008
#define ROADF_NEWNUMBERING 0x0010
#define ROADF_SIGNED 0x0020
#define ROADF_RECOVERY 0x0040
#define ROADF_ENCHEADERS 0x0080
#define ROADF_FIRSTVOLUME 0x0100

#define ROADOF_KEEPBROKEN 0x0001

// Pointer-sized, so a callback parameter can carry either a number or an address without cutting
// it on 64-bit builds.
typedef intptr_t LPARAM;
typedef void* HANDLE;

struct RARHeaderData {
    char ArcName[260];
    char FileName[260];
    unsigned int Flags;
    // Sizes have no upper half in this structure; entries of 4 GiB or more need RARHeaderDataEx.
    unsigned int PackSize;
    unsigned int UnpSize;
    unsigned int HostOS;
    unsigned int FileCRC;
    unsigned int FileTime;
    unsigned int UnpVer;
    unsigned int Method;
    unsigned int FileAttr;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
};

struct RARHeaderDataEx {
    char ArcName[1024];
    wchar_t ArcNameW[1024];
    char FileName[1024];
    wchar_t FileNameW[1024];
    unsigned int Flags;
    unsigned int PackSize;
    // The full size is PackSizeHigh * 2^32 + PackSize: 5 GiB arrives as 1 and 1073741824.
    unsigned int PackSizeHigh;
    unsigned int UnpSize;
    unsigned int UnpSizeHigh;
    unsigned int HostOS;
    unsigned int FileCRC;
    unsigned int FileTime;
    unsigned int UnpVer;
    unsigned int Method;
    unsigned int FileAttr;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
    unsigned int DictSize;
    unsigned int HashType;
    char Hash[32];
    unsigned int RedirType;
    wchar_t* RedirName;
    unsigned int RedirNameSize;
    unsigned int DirTarget;
    unsigned int MtimeLow;
    unsigned int MtimeHigh;
    unsigned int CtimeLow;
    unsigned int CtimeHigh;
    unsigned int AtimeLow;
    unsigned int AtimeHigh;
    // New fields have to be taken out of this array, so that the structure's size and the earlier
    // offsets stay as callers were built with.
    unsigned int Reserved[988];
};

struct RAROpenArchiveData {
    char* ArcName;
    unsigned int OpenMode;
    // Written by the open call: ERAR_SUCCESS beside a handle, otherwise the reason for the null
    // one.
    unsigned int OpenResult;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
};

typedef int (*UNRARCALLBACK)(unsigned int msg, LPARAM UserData, LPARAM P1, LPARAM P2);

struct RAROpenArchiveDataEx {
    char* ArcName;
    // Takes precedence over ArcName unless it is null or empty.
    wchar_t* ArcNameW;
    unsigned int OpenMode;
    unsigned int OpenResult;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
    unsigned int Flags;
    UNRARCALLBACK Callback;
    LPARAM UserData;
    unsigned int OpFlags;
    wchar_t* CmtBufW;
    unsigned int Reserved[25];
};

enum UNRARCALLBACK_MESSAGES {
    // Values follow from position, starting at 0, so inserting or reordering names would change
    // what existing callbacks receive.
    UCM_CHANGEVOLUME,
    UCM_PROCESSDATA,
    UCM_NEEDPASSWORD,
    UCM_CHANGEVOLUMEW,
    UCM_NEEDPASSWORDW,
    UCM_LARGEDICT
};

// Volume names passed through the volume-change messages and procedures are buffers of this many characters.
#define ORU_RAR_VOLUME_NAME_SIZE 1024

// Unlike UNRARCALLBACK, these two procedure types get no user data, so a procedure must find its
// context by other means.
typedef int (*CHANGEVOLPROC)(char* ArcName, int Mode);
typedef int (*PROCESSDATAPROC)(unsigned char* Addr, int Size);

HANDLE RAROpenArchive(struct RAROpenArchiveData* ArchiveData);
HANDLE RAROpenArchiveEx(struct RAROpenArchiveDataEx* ArchiveData);
// Destroys the object behind the handle, so call it once per successful open and do not use the
// handle afterwards.
int RARCloseArchive(HANDLE hArcData);
int RARReadHeader(HANDLE hArcData, struct RARHeaderData* HeaderData);
int RARReadHeaderEx(HANDLE hArcData, struct RARHeaderDataEx* HeaderData);
int RARProcessFile(HANDLE hArcData, int Operation, char* DestPath, char* DestName);
int RARProcessFileW(HANDLE hArcData, int Operation, wchar_t* DestPath, wchar_t* DestName);
void RARSetCallback(HANDLE hArcData, UNRARCALLBACK Callback, LPARAM UserData);
void RARSetChangeVolProc(HANDLE hArcData, CHANGEVOLPROC ChangeVolProc);
void RARSetProcessDataProc(HANDLE hArcData, PROCESSDATAPROC ProcessDataProc);
void RARSetPassword(HANDLE hArcData, char* Password);
int RARGetDllVersion(void);

// Our addition: bounds on what extraction may write. An entry may not expand beyond maxRatio times its packed size,
// and one opened archive may not write more than maxTotalBytes. Zero leaves a bound to the environment's
// ORU_UNRAR_MAX_RATIO and ORU_UNRAR_MAX_TOTAL, else the defaults 1000 and 8 GiB. Applies to archives opened later.
void RARSetExtractLimits(unsigned long long maxRatio, unsigned long long maxTotalBytes);

#ifdef __cplusplus
}
#endif
