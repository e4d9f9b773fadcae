// A self-check of the windowed program for automated runs: with
// ZORVAN_GUI_SELFTEST set, the program reports on standard output what its
// windows hold (titles, menus, the debug window's named widgets), follows the
// program to its Exit and then quits by the ordinary exit path.
//   ZORVAN_GUI_SELFTEST_BREAK=ADDRESS  type ADDRESS into "Break at :" first,
//                                      resume once it is reached
//   ZORVAN_GUI_SELFTEST_HOLD=FILE      after the Exit, wait for FILE to exist
#pragma once

bool SelfTestActive();
// One "selftest: ..." line on standard output.
void SelfTestReport(const char* text);
// Copies an output-pane line to standard output during a self-check.
void SelfTestEcho(const char* text);
// Opens the debug window, reports the windows and starts following the
// program; called once the main window is shown.
void SelfTestStart();
