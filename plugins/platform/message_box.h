// A modal message for the user: a small dialog when a desktop is there, and
// always a line on standard error so that headless runs keep the text.
#pragma once

void PlatformMessageBox(const char* caption, const char* text);
