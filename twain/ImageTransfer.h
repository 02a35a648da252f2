#pragma once
// The picture a transfer hands over: prepared as a packed DIB (header, colour table, bottom-up
// rows) from the camera window's current frame, or for gray and black-and-white pixel types
// from the source's sample pictures, then given away whole (native), sent in blocks of rows
// (memory) or written as a BMP file; and the feeder the source pretends to have.

#include "platform/twain/Twain.h"

#include <cstddef>
#include <filesystem>

// A document counts as in the feeder while the pages-remaining counter is not 0.
bool IsDocumentInFeeder();
void ClearFeeder();

// A BMP file into a new packed DIB handle; null when it cannot be read whole.
TW_HANDLE OpenDIB(const std::filesystem::path& file);
// The camera window's current frame into a new packed DIB handle; null without a picture.
TW_HANDLE OpenDIB2();

bool StartScan(size_t* lineSize);
TW_HANDLE ScanToDIB();
void StopScan();
// As many whole rows as fit, top row first, each B-G-R turned into R-G-B.
bool ReadDataBlock(TW_UINT8* buffer, TW_UINT32 length, TW_UINT32* written, bool* last);

// Where the gray and black-and-white sample pictures lie: the source module's folder.
std::filesystem::path SampleFolder();
// The file transfer's name before the application sets one: twain.bmp in the user's Documents.
std::filesystem::path DefaultTransferFile();
