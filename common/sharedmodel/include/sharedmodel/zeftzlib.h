#pragma once
// The zlib functions the system's modules use, exported under the ZEFT prefix so that every
// module compresses and checks its records with the one copy this module links.

#include "sharedmodel/export.h"

extern "C" {

// Status values as zlib gives them: 0 success, -2 stream error, -3 data error, -4 memory error,
// -5 buffer error.
inline constexpr int ZEFT_Z_OK = 0;
inline constexpr int ZEFT_Z_BUF_ERROR = -5;

// One-call deflate into dest; destLen holds the room on entry and the bytes written on return.
SHAREDMODEL_API int ZEFTcompress2(unsigned char* dest, unsigned long* destLen,
                                  const unsigned char* source, unsigned long sourceLen, int level);
// One-call inflate; destLen holds the room on entry and the bytes written on return.
SHAREDMODEL_API int ZEFTuncompress(unsigned char* dest, unsigned long* destLen,
                                   const unsigned char* source, unsigned long sourceLen);
// Running checksums: pass 0 and a null buffer for the initial value.
SHAREDMODEL_API unsigned long ZEFTcrc32(unsigned long crc, const unsigned char* buffer,
                                        unsigned int length);
SHAREDMODEL_API unsigned long ZEFTadler32(unsigned long adler, const unsigned char* buffer,
                                          unsigned int length);
// Upper bound of the compressed size of sourceLen bytes.
SHAREDMODEL_API unsigned long ZEFTcompressBound(unsigned long sourceLen);
}
