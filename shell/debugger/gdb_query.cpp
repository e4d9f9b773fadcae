// The debugger's general queries: what the stub supports, the one thread the
// machine has, and where the program was loaded.
#include <cstdio>

#include "shell/debugger/gdb_packet.h"
#include "shell/debugger/gdb_stub.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string supported() {
    char text[96];
    std::snprintf(text, sizeof text, "PacketSize=%x;QStartNoAckMode+;vContSupported+;qXfer:features:read+",
                  GDB_MAX_PACKET);
    return text;
}

bool readNumber(std::string_view& text, u32& value) {
    value = 0;
    size_t digits = 0;
    for (; digits < text.size() && GdbHexDigit(u8(text[digits])) >= 0; ++digits) {
        if (digits == 8) return false;
        value = (value << 4) | u32(GdbHexDigit(u8(text[digits])));
    }
    text.remove_prefix(digits);
    return digits > 0;
}

// qXfer:features:read:ANNEX:OFFSET,LENGTH; 'm' when more follows, 'l' at the end.
std::string readFeatures(std::string_view args) {
    const std::string_view annex = "target.xml:";
    if (args.substr(0, annex.size()) != annex) return "E00";
    args.remove_prefix(annex.size());
    u32 offset = 0, length = 0;
    if (!readNumber(args, offset) || args.empty() || args.front() != ',') return "E01";
    args.remove_prefix(1);
    if (!readNumber(args, length) || !args.empty()) return "E01";
    const std::string& xml = GdbTargetDescription();
    // Framing may escape every byte: half a packet is always safe.
    const u32 limit = GDB_MAX_PACKET / 2 - 1;
    if (length > limit) length = limit;
    if (offset >= xml.size()) return "l";
    const std::string part = xml.substr(offset, length);
    return (offset + part.size() < xml.size() ? "m" : "l") + part;
}

}  // namespace

std::optional<std::string> GdbQuery(std::string_view text) {
    if (startsWith(text, "Supported")) return supported();
    if (startsWith(text, "Attached")) return std::string("1");  // detaching leaves the program running
    if (text == "C") return std::string("QC1");
    if (text == "fThreadInfo") return std::string("m1");
    if (text == "sThreadInfo") return std::string("l");
    if (text == "Symbol::") return std::string("OK");
    if (startsWith(text, "Xfer:features:read:")) return readFeatures(text.substr(19));
    return std::string();
}
