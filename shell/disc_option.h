// The --cdvd IMAGE option: the disc image a run starts with. The path reaches
// our CDVD plugin through ZORVAN_CDVD_IMAGE, so no dialog asks for it; the
// SIF plugin opens the disc once it is initialised.
#pragma once

constexpr const char* DISC_IMAGE_VARIABLE = "ZORVAN_CDVD_IMAGE";

// When argv[i] is --cdvd, takes the image that follows (made absolute, since
// the working directory moves beside the program), skips it and answers
// true. ok turns false, with a message, when the image is missing.
bool TakeDiscOption(int argc, char** argv, int& i, bool& ok);
// After the SIF plugin's Initialize: opens the disc when one was given.
void OpenGivenDisc();
