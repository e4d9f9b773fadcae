// The --cdvd IMAGE option: the disc image a run starts with. Once the SIF
// plugin is initialised the path reaches it through its NimbrelSetDiscImage
// entry and the disc is opened, so no dialog asks for it.
#pragma once

// --cdvd IMAGE: the image is made absolute at once, since the working
// directory moves beside the program. Null forgets it.
void UseDiscImage(const char* image);
// The image --cdvd gave (absolute), or empty.
const char* GivenDiscImage();
// After the SIF plugin's Initialize: hands over and opens the disc when one was given.
void OpenGivenDisc();
