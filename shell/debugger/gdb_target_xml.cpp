// The target description the debugger reads at connection: 64-bit general
// and system registers and the FPU registers, numbered as the MIPS debugger
// numbers them, so that the layout holds whatever MIPS architecture the
// debugger was set to. It names the R5900 too: a debugger attached without
// the program file would otherwise keep its host's architecture, reject the
// MIPS registers and misread the 'g' packet.
#include <cstdio>
#include <string>

#include "shell/debugger/gdb_stub.h"
#include "shell/debugger/gdb_target.h"

namespace {

void addRegister(std::string& xml, const char* name, int number, const char* extra = "") {
    char line[128];
    std::snprintf(line, sizeof line, "    <reg name=\"%s\" bitsize=\"64\" regnum=\"%d\"%s/>\n", name, number, extra);
    xml += line;
}

std::string buildDescription() {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE target SYSTEM \"gdb-target.dtd\">\n<target version=\"1.0\">\n"
        "  <architecture>mips:5900</architecture>\n"
        "  <feature name=\"org.gnu.gdb.mips.cpu\">\n";
    char name[8];
    for (int i = 0; i < 32; ++i) {
        std::snprintf(name, sizeof name, "r%d", i);
        addRegister(xml, name, i);
    }
    addRegister(xml, "lo", GDB_REG_LO);
    addRegister(xml, "hi", GDB_REG_HI);
    addRegister(xml, "pc", GDB_REG_PC);
    xml += "  </feature>\n  <feature name=\"org.gnu.gdb.mips.cp0\">\n";
    addRegister(xml, "status", GDB_REG_SR);
    addRegister(xml, "badvaddr", GDB_REG_BAD);
    addRegister(xml, "cause", GDB_REG_CAUSE);
    xml += "  </feature>\n  <feature name=\"org.gnu.gdb.mips.fpu\">\n";
    // The EE's FPU is single precision: each value sits in the low 32 bits.
    for (int i = 0; i < 32; ++i) {
        std::snprintf(name, sizeof name, "f%d", i);
        addRegister(xml, name, GDB_REG_F0 + i, " type=\"ieee_double\"");
    }
    addRegister(xml, "fcsr", GDB_REG_FSR, " group=\"float\"");
    addRegister(xml, "fir", GDB_REG_FIR, " group=\"float\"");
    xml += "  </feature>\n</target>\n";
    return xml;
}

}  // namespace

const std::string& GdbTargetDescription() {
    static const std::string description = buildDescription();
    return description;
}
