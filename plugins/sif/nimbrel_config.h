// Nimbrel's configuration dialog: the served RPC servers and the CDVD plugin choice.
#pragma once

// Modal. OK loads the chosen CDVD plugin (not remembered past this run).
void NimbrelConfigDialog();
