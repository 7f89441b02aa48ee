// The exported zlib entry points.

#include "sharedmodel/zeftzlib.h"

#include <zlib.h>

static_assert(ZEFT_Z_OK == Z_OK && ZEFT_Z_BUF_ERROR == Z_BUF_ERROR);

extern "C" {

int ZEFTcompress2(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                  unsigned long sourceLen, int level) {
    uLongf len = *destLen;
    const int rc = compress2(dest, &len, source, sourceLen, level);
    *destLen = len;
    return rc;
}

int ZEFTuncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                   unsigned long sourceLen) {
    uLongf len = *destLen;
    const int rc = uncompress(dest, &len, source, sourceLen);
    *destLen = len;
    return rc;
}

unsigned long ZEFTcrc32(unsigned long crc, const unsigned char* buffer, unsigned int length) {
    return crc32(crc, buffer, length);
}

unsigned long ZEFTadler32(unsigned long adler, const unsigned char* buffer, unsigned int length) {
    return adler32(adler, buffer, length);
}

unsigned long ZEFTcompressBound(unsigned long sourceLen) {
    return compressBound(sourceLen);
}
}
