// The --cdvd IMAGE option: the disc image a run starts with. The path reaches
// our CDVD plugin through ZORVAN_CDVD_IMAGE, so no dialog asks for it; the
// SIF plugin opens the disc once it is initialised.
#pragma once

constexpr const char* DISC_IMAGE_VARIABLE = "ZORVAN_CDVD_IMAGE";

// --cdvd IMAGE: the image is made absolute at once, since the working
// directory moves beside the program.
void UseDiscImage(const char* image);
