// Writer and bounded reader of the save-state file.
#include "state/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <glib.h>
#include <zstd.h>

namespace {

// Fast and good enough: a state of a mostly empty machine compresses to a few
// MiB in well under a second at this level.
constexpr int kCompressionLevel = 3;
// A state file is never larger than its header, a full table and a body that
// did not compress at all; a longer file is no state and is not read whole.
constexpr u64 kMaxFileBytes =
    sizeof(StateFileHeader) + STATE_MAX_SECTIONS * sizeof(StateTableEntry) + STATE_MAX_BODY_BYTES + (1u << 20);

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime.
// Passing the previous result back in as hash chains several buffers into one digest.
u64 fnv1a(u64 hash, const void* bytes, size_t size) {
    const u8* p = static_cast<const u8*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The header arrives by value, so zeroing HeaderCheck leaves the caller's copy intact and keeps
// the stored check out of its own input. Writer and reader both hash the header and then the first
// count table entries, so any changed size or name is caught. The compressed body is covered by
// zstd's own checksum instead.
u64 headerCheck(StateFileHeader header, const StateTableEntry* table, u32 count) {
    header.HeaderCheck = 0;
    u64 hash = fnv1a(0xCBF29CE484222325ull, &header, sizeof header);
    return fnv1a(hash, table, size_t(count) * sizeof(StateTableEntry));
}

// A fixed-size text field holds a NUL before its end.
bool terminated(const char* field, size_t size) { return std::memchr(field, '\0', size) != nullptr; }

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

// Linear search that returns the first match. A decoded image cannot hold two sections of one
// name, since DecodeStateFile refuses duplicates. The pointer stays valid only while image's
// section vector is left unchanged.
const StateSection* FindStateSection(const StateImage& image, const char* name) {
    for (const StateSection& section : image.Sections) {
        if (section.Name == name) return &section;
    }
    return nullptr;
}

// Lays out the file as header, table (name and size of each section), then all section bytes back
// to back in one zstd frame. The table's sizes are what let the reader split the body again.
bool EncodeStateFile(const StateImage& image, std::vector<u8>& file, std::string& error) {
    // Checked before the count is narrowed to u32 for the header.
    if (image.Sections.size() > STATE_MAX_SECTIONS) return fail(error, "too many sections for a state file");
    // Strictly shorter, so the zero-initialised header keeps a NUL after the text, which the
    // reader demands.
    if (image.EmulatorVersion.size() >= STATE_VERSION_TEXT_BYTES) return fail(error, "version text too long");
    StateFileHeader header{};
    std::memcpy(header.Magic, STATE_MAGIC, sizeof header.Magic);
    header.FormatVersion = STATE_FORMAT_VERSION;
    header.SectionCount = u32(image.Sections.size());
    std::memcpy(header.EmulatorVersion, image.EmulatorVersion.data(), image.EmulatorVersion.size());
    std::memcpy(header.ProgramHash, image.ProgramHash, sizeof header.ProgramHash);

    std::vector<StateTableEntry> table(image.Sections.size());
    u64 total = 0;
    for (size_t i = 0; i < image.Sections.size(); ++i) {
        const StateSection& section = image.Sections[i];
        // Empty names and names without room for a NUL are refused here because the reader refuses
        // them too.
        if (section.Name.empty() || section.Name.size() >= STATE_SECTION_NAME_BYTES)
            return fail(error, "section name '" + section.Name + "' does not fit the table");
        if (section.Bytes.size() > STATE_MAX_SECTION_BYTES)
            return fail(error, "section '" + section.Name + "' is larger than a state allows");
        std::memcpy(table[i].Name, section.Name.data(), section.Name.size());
        table[i].Bytes = section.Bytes.size();
        total += section.Bytes.size();
    }
    if (total > STATE_MAX_BODY_BYTES) return fail(error, "the sections together are larger than a state allows");

    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (!context) return fail(error, "cannot start the compressor");
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    // The pledged size is written into the frame header as its content size. The reader refuses a
    // frame without it, or one whose size differs from the table's total.
    ZSTD_CCtx_setPledgedSrcSize(context, total);
    const size_t prefix = sizeof header + table.size() * sizeof(StateTableEntry);
    // ZSTD_compressBound is the worst case for total input bytes, so the output buffer has room
    // for all of it.
    file.assign(prefix + ZSTD_compressBound(size_t(total)), 0);
    ZSTD_outBuffer out{file.data() + prefix, file.size() - prefix, 0};
    bool ok = true;
    for (size_t i = 0; i < image.Sections.size() && ok; ++i) {
        ZSTD_inBuffer in{image.Sections[i].Bytes.data(), image.Sections[i].Bytes.size(), 0};
        while (in.pos < in.size) {
            const size_t result = ZSTD_compressStream2(context, &out, &in, ZSTD_e_continue);
            if (ZSTD_isError(result)) {
                error = std::string("compression failed: ") + ZSTD_getErrorName(result);
                ok = false;
                break;
            }
        }
    }
    // With ZSTD_e_end the call returns how much is still to flush, so it repeats until 0. An error
    // clears ok, which ends the loop.
    while (ok) {
        ZSTD_inBuffer none{nullptr, 0, 0};
        const size_t left = ZSTD_compressStream2(context, &out, &none, ZSTD_e_end);
        if (ZSTD_isError(left)) {
            error = std::string("compression failed: ") + ZSTD_getErrorName(left);
            ok = false;
        }
        if (left == 0) break;
    }
    ZSTD_freeCCtx(context);
    if (!ok) return false;
    file.resize(prefix + out.pos);
    // The header is completed only now, since CompressedBytes is known after compression and is
    // itself part of the check.
    header.CompressedBytes = out.pos;
    header.HeaderCheck = headerCheck(header, table.data(), header.SectionCount);
    std::memcpy(file.data(), &header, sizeof header);
    if (!table.empty()) std::memcpy(file.data() + sizeof header, table.data(), table.size() * sizeof(StateTableEntry));
    return true;
}

bool ReadStateHeader(const u8* data, size_t size, StateFileHeader& header, std::string& error) {
    if (size < sizeof header) return fail(error, "the file is too short to be a state (truncated?)");
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.Magic, STATE_MAGIC, sizeof header.Magic) != 0)
        return fail(error, "the file is not a Zorvan state (wrong magic)");
    if (header.FormatVersion != STATE_FORMAT_VERSION)
        return fail(error, "the state has format version " + std::to_string(header.FormatVersion) +
                               ", this Zorvan reads version " + std::to_string(STATE_FORMAT_VERSION));
    if (!terminated(header.EmulatorVersion, sizeof header.EmulatorVersion))
        return fail(error, "the state's header is corrupted (emulator version)");
    // Zero sections is refused here, and the bound keeps the table size computed by the caller
    // small.
    if (header.SectionCount == 0 || header.SectionCount > STATE_MAX_SECTIONS)
        return fail(error, "the state names " + std::to_string(header.SectionCount) + " sections, at most " +
                               std::to_string(STATE_MAX_SECTIONS) + " are allowed");
    return true;
}

// Every size and name is checked, and the body decompressed, into locals. The caller's image is
// replaced only at the end, so a refused file leaves it as it was.
bool DecodeStateFile(const u8* data, size_t size, StateImage& image, std::string& error) {
    StateFileHeader header;
    if (!ReadStateHeader(data, size, header, error)) return false;
    const size_t tableBytes = size_t(header.SectionCount) * sizeof(StateTableEntry);
    // The subtraction cannot wrap, because ReadStateHeader already required size to be at least
    // one header.
    if (size - sizeof header < tableBytes) return fail(error, "the state is truncated inside its section table");
    std::vector<StateTableEntry> table(header.SectionCount);
    std::memcpy(table.data(), data + sizeof header, tableBytes);
    // The check is verified before any table entry is trusted.
    if (headerCheck(header, table.data(), header.SectionCount) != header.HeaderCheck)
        return fail(error, "the state's header is corrupted (check mismatch)");

    u64 total = 0;
    for (u32 i = 0; i < header.SectionCount; ++i) {
        const StateTableEntry& entry = table[i];
        if (!terminated(entry.Name, sizeof entry.Name) || entry.Name[0] == '\0')
            return fail(error, "section " + std::to_string(i) + " has no readable name");
        // Each name is compared with every earlier one, so duplicates anywhere are found; the
        // section count is bounded by ReadStateHeader.
        for (u32 j = 0; j < i; ++j) {
            if (std::strcmp(table[j].Name, entry.Name) == 0)
                return fail(error, std::string("section '") + entry.Name + "' appears twice");
        }
        if (entry.Bytes > STATE_MAX_SECTION_BYTES)
            return fail(error, std::string("section '") + entry.Name + "' claims " + std::to_string(entry.Bytes) +
                                   " bytes, beyond what any section holds");
        total += entry.Bytes;
    }
    if (total > STATE_MAX_BODY_BYTES) return fail(error, "the sections together claim more than a state holds");

    const size_t bodyStart = sizeof header + tableBytes;
    const size_t available = size - bodyStart;
    // The body must fill the file exactly. For example, with a 1000-byte file and 200 bytes of
    // header and table, CompressedBytes must be 800: 810 means truncated, 790 means trailing
    // bytes.
    if (header.CompressedBytes > available) return fail(error, "the state is truncated (its body is cut short)");
    if (header.CompressedBytes < available) return fail(error, "the state has bytes after its body (corrupted)");
    const u8* body = data + bodyStart;
    // The body must be exactly one whole frame, so a cut frame or a second frame appended after it
    // is refused.
    const size_t frameBytes = ZSTD_findFrameCompressedSize(body, available);
    if (ZSTD_isError(frameBytes) || frameBytes != available)
        return fail(error, "the state's body is corrupted (not one whole compressed frame)");
    // Requiring a known content size equal to the table's total bounds the allocation below by the
    // checked table, not by anything the frame claims.
    const unsigned long long content = ZSTD_getFrameContentSize(body, available);
    if (content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN || content != total)
        return fail(error, "the state's body does not hold the sizes its table names (corrupted)");

    std::vector<u8> plain(static_cast<size_t>(total));
    // The writer enabled zstd's checksum, so a body altered after writing should surface here as
    // an error.
    const size_t produced = ZSTD_decompress(plain.data(), plain.size(), body, available);
    if (ZSTD_isError(produced))
        return fail(error, std::string("the state's body is corrupted: ") + ZSTD_getErrorName(produced));
    if (produced != total) return fail(error, "the state's body is shorter than its table says (corrupted)");

    StateImage decoded;
    decoded.EmulatorVersion = header.EmulatorVersion;
    std::memcpy(decoded.ProgramHash, header.ProgramHash, sizeof decoded.ProgramHash);
    decoded.Sections.resize(header.SectionCount);
    size_t at = 0;
    // Sections are cut from the plain bytes in table order. For example, sizes 10 and 4 take bytes
    // 0 to 9 and 10 to 13, leaving at at 14, equal to total.
    for (u32 i = 0; i < header.SectionCount; ++i) {
        decoded.Sections[i].Name = table[i].Name;
        decoded.Sections[i].Bytes.assign(plain.begin() + at, plain.begin() + at + size_t(table[i].Bytes));
        at += size_t(table[i].Bytes);
    }
    image = std::move(decoded);
    return true;
}

// SHA-256 of the whole file, read in 64 KiB pieces. The digest is still taken after a read error
// so the checksum object is freed on both paths, but the error is then returned. length tells GLib
// the room in hash.
bool HashProgramFile(const char* path, u8 (&hash)[STATE_PROGRAM_HASH_BYTES], std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return fail(error, std::string("cannot read '") + path + "': " + std::strerror(errno));
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    u8 buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) g_checksum_update(checksum, buffer, got);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    gsize length = STATE_PROGRAM_HASH_BYTES;
    g_checksum_get_digest(checksum, hash, &length);
    g_checksum_free(checksum);
    if (readError) return fail(error, std::string("cannot read '") + path + "'");
    return true;
}

// Two lowercase hex digits per byte, high nibble first. For example, 0x3f becomes "3f", so 8 bytes
// give 16 characters.
std::string ProgramHashText(const u8* hash, u32 bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (u32 i = 0; i < bytes; ++i) {
        text += digits[hash[i] >> 4];
        text += digits[hash[i] & 15];
    }
    return text;
}

// Reading stops as soon as the next piece would pass kMaxFileBytes, so an oversized file is never
// held whole.
bool ReadWholeFile(const char* path, std::vector<u8>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return fail(error, std::string("cannot open '") + path + "': " + std::strerror(errno));
    bytes.clear();
    u8 buffer[65536];
    size_t got = 0;
    bool tooLong = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + got > kMaxFileBytes) {
            tooLong = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool readError = std::ferror(file) != 0;
    // errno is saved before fclose, which may change it.
    const int readErrno = errno;
    std::fclose(file);
    if (tooLong) return fail(error, std::string("'") + path + "' is larger than any state");
    if (readError) return fail(error, std::string("cannot read '") + path + "': " + std::strerror(readErrno));
    return true;
}

// Writes to path plus ".part" and renames that file onto path only after a full write and close.
// On any failure the partial file is removed and whatever already sat at path is left in place.
bool WriteWholeFile(const char* path, const std::vector<u8>& bytes, std::string& error) {
    const std::string temporary = std::string(path) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(error, "cannot write '" + temporary + "': " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        // If the write succeeded, the failure came from fclose, so the current errno is reported;
        // otherwise the one saved after fwrite is used.
        return fail(error, "cannot write '" + temporary + "': " + std::strerror(written ? errno : writeErrno));
    }
    if (std::rename(temporary.c_str(), path) != 0) {
        const int renameErrno = errno;
        std::remove(temporary.c_str());
        return fail(error, std::string("cannot move the state to '") + path + "': " + std::strerror(renameErrno));
    }
    return true;
}
