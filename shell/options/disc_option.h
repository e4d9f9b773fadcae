// The --cdvd IMAGE option: the disc image a run starts with. The plugin host
// keeps the path; once the SIF plugin is initialised it reaches the plugin
// through its NimbrelSetDiscImage entry and the disc is opened, so no dialog
// asks for it.
#pragma once

// --cdvd IMAGE: the image is made absolute at once, since the working
// directory moves beside the program. Null forgets it.
void UseDiscImage(const char* image);
// The image --cdvd gave (absolute), or empty.
const char* GivenDiscImage();
