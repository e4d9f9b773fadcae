// The CDVD plugin family's entries (CDVDBin, and the stand-ins of the tests),
// as the SIF plugin calls them and as a CDVD library defines them. See
// plugins/ps2e_types.h for how the two sides share one declaration.
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

// CDVDgetTN's answer: the first and last track numbers.
struct CdvdTrackCount {
    std::uint8_t first, last;
};
// CDVDgetTD's answer: where a track starts (track 0: where the disc ends).
struct CdvdTrackStart {
    std::uint32_t lsn;
    std::uint8_t type;
};

extern "C" {
using CDVDinitEntry = std::int32_t();  // 0 when ready
using CDVDshutdownEntry = void();
using CDVDopenEntry = std::int32_t();  // -1 on failure
using CDVDcloseEntry = void();
// Minute, second, frame of the sector (plain numbers); -1 on failure.
using CDVDreadTrackEntry = std::int32_t(std::uint8_t* minuteSecondFrame);
using CDVDgetBufferEntry = std::uint8_t*();  // the raw sector just read, or null
using CDVDgetTNEntry = std::int32_t(CdvdTrackCount* count);
using CDVDgetTDEntry = std::int32_t(std::uint8_t track, CdvdTrackStart* start);
using CDVDconfigureEntry = void();
using CDVDaboutEntry = void();
using CDVDtestEntry = std::int32_t();  // 0 when the plugin can serve a disc
// Optional, of our own: the disc image (a path) CDVDopen opens from now on,
// ahead of any the plugin would choose itself.
using CDVDBinSetImageEntry = void(const char* path);
}

using CDVDinitFn = CDVDinitEntry*;
using CDVDshutdownFn = CDVDshutdownEntry*;
using CDVDopenFn = CDVDopenEntry*;
using CDVDcloseFn = CDVDcloseEntry*;
using CDVDreadTrackFn = CDVDreadTrackEntry*;
using CDVDgetBufferFn = CDVDgetBufferEntry*;
using CDVDgetTNFn = CDVDgetTNEntry*;
using CDVDgetTDFn = CDVDgetTDEntry*;
using CDVDconfigureFn = CDVDconfigureEntry*;
using CDVDaboutFn = CDVDaboutEntry*;
using CDVDtestFn = CDVDtestEntry*;
using CDVDBinSetImageFn = CDVDBinSetImageEntry*;

#ifndef ZORVAN_PLUGIN_HOST
PS2E_EXPORT CDVDinitEntry CDVDinit;
PS2E_EXPORT CDVDshutdownEntry CDVDshutdown;
PS2E_EXPORT CDVDopenEntry CDVDopen;
PS2E_EXPORT CDVDcloseEntry CDVDclose;
PS2E_EXPORT CDVDreadTrackEntry CDVDreadTrack;
PS2E_EXPORT CDVDgetBufferEntry CDVDgetBuffer;
PS2E_EXPORT CDVDgetTNEntry CDVDgetTN;
PS2E_EXPORT CDVDgetTDEntry CDVDgetTD;
PS2E_EXPORT CDVDconfigureEntry CDVDconfigure;
PS2E_EXPORT CDVDaboutEntry CDVDabout;
PS2E_EXPORT CDVDtestEntry CDVDtest;
PS2E_EXPORT CDVDBinSetImageEntry CDVDBinSetImage;
#endif
