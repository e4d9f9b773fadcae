#!/usr/bin/python3
"""The windowed program driven from outside, on a private X server: the
main window and the debug window with their titles, sizes, menus and
register tables; a breakpoint typed into "Break at :" stops the program
loaded through File > Load Elf at its entry, with the PC shown; Emulation >
Run takes it to its Exit(0), and File > Exit quits with status 0. Then the
program named on the command line runs to its Exit, and quits the same way.
Once a program is loaded, the main window and the output window name it.
    dbus-run-session -- /usr/bin/python3 windows_and_program_exit.py ZORVAN PROGRAM.elf
"""

import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zorvan_window as zw  # noqa: E402

# Other menu items may come; these must stay, in this order.
MENU_ITEMS = [
    ("File", ["Load ISO", "Load Elf", "Exit"]),
    ("Emulation", ["Run", "Pause", "Clear Output", "Save State", "Next State Slot", "Load State"]),
    ("Debug", ["Show", "View Output file"]),
    ("Config", ["GS", "Input", "SIF"]),
    ("?", ["About..."]),
]

# Register tables before the program runs: (tab, rows, {row: [name, value]}).
REGISTER_TABLES = [
    ("GPR", 34, {0: ["r0  ", "0000000000000000"], 30: ["s8  ", "0000000000000000"],
                 33: ["lo  ", "0000000000000000"]}),
    ("FPR1", 32, {0: ["fp00  ", "0.0"], 31: ["fp31  ", "0.0"]}),
    ("CPR0", 32, {0: ["index", "00000000"], 12: ["status", "00000000"], 31: ["desave", "00000000"]}),
    ("CP1", 32, {0: ["FIR", "00000000"], 24: ["ni", "00000000"], 25: ["FCCR ", "00000000"],
                 31: ["FCSR", "00000000"]}),
]

# The debug window's widgets that the program looks up by name, and the
# text each shows before a program runs (None: no text of its own).
NAMED_WIDGETS = [
    ("TitleCPU", "CPU"), ("notebookRegisters", None),
    ("tableGPR", None), ("label_r0", "r0  "), ("val_r0", "0000000000000000"), ("label_s8", "s8  "),
    ("label_lo", "lo  "), ("val_lo", "0000000000000000"),
    ("tableFPR1", None), ("label_fp00", "fp00  "), ("val_fp31", "0.0"),
    ("tableCPR0", None), ("label_cpr0_00", "index"), ("label_cpr0_12", "status"), ("label_cpr0_31", "desave"),
    ("val_cpr0_31", "00000000"),
    ("tableCP1", None), ("label_CP1_00", "FIR"), ("label_CP1_24", "ni"), ("label_CP1_25", "FCCR "),
    ("label_CP1_31", "FCSR"), ("val_CP1_31", "00000000"),
    ("tableRegistersAdditional", None), ("val_PC", "00000000"), ("val_InstrNumber", "0000000000000"),
    ("labelRegNI", "ni"),
    ("vboxOpcodes", None), ("scrolledwindowOpcodes", None), ("textviewOpcodes", ""),
    ("buttonOpcodesRun", "Run"), ("buttonOpcodesPause", "Pause"), ("buttonOpcodesNext", "Next"),
    ("hboxBreakpoint", None), ("entryBreakPointValue", ""),
    ("vbox_DmaBios", None), ("scrolledwindowDMA", None), ("textviewDMA", ""),
    ("scrolledwindowBIOS", None), ("textviewBIOS", ""),
    ("frameConfig", "Config"),
]

# The trace switches, all off when the window opens.
TRACE_SWITCHES = [("checkbuttonRegisters", "Registers"), ("checkbuttonOpcodes", "Opcodes"),
                  ("checkbuttonDma", "DMA Transfert"), ("checkbuttonBIOS", "BIOS/Syscall")]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"gui test: {message}", flush=True)


def elf_entry(path):
    with open(path, "rb") as elf:
        header = elf.read(28)
    return struct.unpack_from("<I", header, 24)[0]


def is_subsequence(wanted, items):
    remaining = iter(items)
    return all(item in remaining for item in wanted)


def check_main_window(zorvan):
    main = zorvan.window("Zorvan 0.07.0")
    check(zw.size(main) == (500, 400), f"main window size {zw.size(main)}, not (500, 400)")
    shown = dict(zw.menus(main))
    titles = [title for title, _ in zw.menus(main)]
    check(is_subsequence([title for title, _ in MENU_ITEMS], titles), f"menus {titles}")
    for title, items in MENU_ITEMS:
        check(is_subsequence(items, shown.get(title, [])), f"menu {title!r} holds {shown.get(title)}, wanted {items}")
    return main


def check_debug_window(zorvan):
    zorvan.activate_menu("Debug", "Show")
    debug = zorvan.window("Debug Window")
    check(zw.size(debug) == (800, 600), f"debug window size {zw.size(debug)}, not (800, 600)")
    check(zw.tabs(debug) == [tab for tab, _, _ in REGISTER_TABLES], f"register tabs {zw.tabs(debug)}")
    # Tall enough for every register row to be on the screen.
    zw.resize(debug, 800, 1000)
    for tab, row_count, rows in REGISTER_TABLES:
        table = zw.table_rows(debug, tab)
        check(len(table) == row_count, f"{tab}: {len(table)} rows, not {row_count}")
        for index, expected in rows.items():
            shown = table[index] if index < len(table) else None
            check(shown == expected, f"{tab} row {index}: {shown}, not {expected}")
    widgets = zw.named(debug)
    for widget_name, text in NAMED_WIDGETS:
        node = widgets.get(widget_name)
        check(node is not None, f"no widget named {widget_name!r} in the debug window")
        if node is not None and text is not None:
            check(zw.text_of(node) == text, f"{widget_name} shows {zw.text_of(node)!r}, not {text!r}")
    for widget_name, text in TRACE_SWITCHES:
        node = widgets.get(widget_name)
        check(node is not None and zw.role(node) == "check box" and zw.name(node) == text
              and not zw.is_checked(node), f"no check box {text!r} ({widget_name}), or it is set")
    zw.select_tab(debug, "GPR")
    check(zw.row_of(debug, "PC") == ["PC", "00000000"], f"PC row {zw.row_of(debug, 'PC')}")
    check(zw.label_texts(debug).count("Break at :") == 1, "no label \"Break at :\"")
    check(zw.role(zw.entry_after(debug, "Break at :")) == "text", "no entry after \"Break at :\"")
    return debug


def stop_at_entry_then_exit(zorvan, program):
    """The windows as they open; a breakpoint at the entry typed into "Break
    at :" stops the program loaded from the menu there; Run takes it on to
    its Exit."""
    entry = f"{elf_entry(program):08x}"
    main = check_main_window(zorvan)
    pane = zw.find(main, "text")
    debug = check_debug_window(zorvan)

    zw.type_into(zw.find_named(debug, "entryBreakPointValue"), "0x" + entry)
    zw.wait_for(lambda: f"Emu:Breakpoint set at {entry}" in zw.text_of(pane), what="the breakpoint to be set")

    zorvan.activate_menu("File", "Load Elf")
    zw.choose_file(zorvan.window("Select a file"), program)
    zw.wait_for(lambda: f"Break at {entry}" in zw.text_of(pane), what="the stop at the entry")
    pc = zw.find_named(debug, "val_PC")
    zw.wait_for(lambda: zw.text_of(pc) == entry, 5, f"val_PC to show {entry}")
    count = zw.text_of(zw.find_named(debug, "val_InstrNumber"))
    check(count == "0", f"instruction count at the entry {count!r}, not '0'")
    check("Start Interpreter...." in zw.text_of(pane), "the output pane does not say the program started")
    check("Interpreter Stop" not in zw.text_of(pane), "the program ran past its breakpoint")
    check_titles_name(zorvan, program)

    zorvan.activate_menu("Emulation", "Run")
    wait_for_exit(pane)


def command_line_program_to_exit(zorvan, program):
    """The program named on the command line runs to its Exit unattended."""
    check_titles_name(zorvan, program)
    wait_for_exit(zw.find(zorvan.window("Zorvan 0.07.0"), "text"))


def check_titles_name(zorvan, program):
    """The main window and the plugin's output window name the program."""
    name = os.path.basename(program)
    zw.wait_for(lambda: f"Zorvan 0.07.0 - {name}" in zorvan.windows(), what=f"the main window to name {name}")
    zw.wait_for(lambda: zw.x_window(f"Taverel OpenGL Plugin - {name}"), what=f"the output window to name {name}")


def wait_for_exit(pane):
    zw.wait_for(lambda: "Interpreter Stop ( Syscall Exit )" in zw.text_of(pane), what="the program's Exit")
    # The program prints PASS just before Exit(0), when every check held.
    check("PASS" in zw.text_of(pane), "the program's own \"PASS\" is not in the output pane")
    zw.wait_for(lambda: "Program ended: Exit(0)" in zw.text_of(pane), 5, "\"Program ended: Exit(0)\" in the pane")


def session(command, work, steps, program):
    """Starts the program, takes `steps`, then quits through File > Exit."""
    zorvan = None
    try:
        zorvan = zw.Zorvan(command, work)
        steps(zorvan, program)
        status = zorvan.quit()
        check(status == 0, f"{steps.__name__}: exit status {status}")
    except zw.DriverError as problem:
        check(False, f"{steps.__name__}: {problem}")
        if zorvan:
            try:
                print("--- output pane\n" + zw.text_of(zw.find(zorvan.window("Zorvan"), "text", timeout=1)))
            except zw.DriverError:
                pass
    finally:
        if zorvan:
            zorvan.kill()
    if failures and zorvan:
        print("--- standard output\n" + zorvan.output())
        print("--- standard error\n" + zorvan.errors())


def main():
    zorvan_binary, program = sys.argv[1], os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp()
    try:
        with zw.PrivateDisplay(work):
            session([zorvan_binary], work, stop_at_entry_then_exit, program)
            if not failures:
                session([zorvan_binary, program], work, command_line_program_to_exit, program)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("gui test: both windows, their menus and tables; stopped at the entry, ran to the Exit, quit;"
          " the program on the command line ran to its Exit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
