#pragma once
// The scan phase of the decoder: the entropy-coded data of one scan, MCU by MCU, through the
// Huffman tables, the inverse transform and into the planes, with the restart markers and the
// resynchronisation after a data error.

#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"

// Decodes the MCUs of the scan the SOS segment set up, from the decoder's read position.
// On return the read position is at the marker after the scan's data. False when the frame
// fails (the error is recorded); true also when decoding went on after a resynchronisation,
// which records a data error too.
bool JpegDecodeScan(JpegDecoder& decoder);
