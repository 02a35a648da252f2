#pragma once
// A scanned picture of 1, 4 or 8 bits with a palette expanded into a 24-bit DIB of the same
// size: each pixel takes its palette entry's blue, green and red. False, with the
// destination left as it is, for other depths or when the destination cannot be made.

class CDIB;

bool ConvertPalettedDib(CDIB& destination, const CDIB& source);
