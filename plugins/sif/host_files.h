// Host files served to the guest: paths that resolve strictly below a root
// folder, and the table of descriptors this service opened for the guest.
#pragma once

#include <string>

#include "base/types.h"

// The folder that holds host/ and the device folders; "." until set.
void HostFilesSetRoot(const char* dir);
const std::string& HostFilesRoot();
// Opens by walking the path one component at a time, following no link at
// all: what kernels without openat2 get. The tests switch it on to prove it.
void HostFilesWalkComponentsOnly(bool on);

// A guest path split into the folder below the root ("host", or the device
// for the absolute form) and a clean relative path inside it. When refused,
// refusal says why.
struct HostPath {
    std::string folder;
    std::string relative;
    const char* refusal;
};
// device: the text before ":" (e.g. "host0"); filePath: the text after it.
HostPath HostPathFromGuest(const std::string& device, const std::string& filePath);
// The host text of a resolved path, for log lines: "host/data/a.bin".
std::string HostPathText(const HostPath& path);

// Opens strictly below the folder: no component may leave it, symbolic links
// included. Only plain files open. -1 with errno set on failure (EXDEV when a
// link leads outside, ENOENT, EACCES, ...).
int HostPathOpen(const HostPath& path, int flags, int permissions);

// Guest descriptors of host files: 3 to 31. Bits 5 and 6 of a descriptor name
// its driver (file_drivers.h), so host descriptors stay below 0x20; 0-2 are
// the standard streams, never handed out.
constexpr s32 HOST_FD_FIRST = 3;
constexpr s32 HOST_FD_LIMIT = 0x20;
// The guest descriptor for a freshly opened host file; -1 (and the file
// closed) when the table is full.
s32 HostFdAdopt(int hostFd);
// The same at a given guest descriptor (a state being loaded); false, and the
// file closed, when that descriptor is out of range or taken.
bool HostFdAdoptAt(s32 guestFd, int hostFd);
// The host descriptor behind a guest one, or -1 when this service did not open it.
int HostFdLookup(s32 guestFd);
// Closes and forgets; -1 when unknown.
int HostFdClose(s32 guestFd);
// Closes every file the guest left open (a new Initialize, the tests).
void HostFilesCloseAll();
