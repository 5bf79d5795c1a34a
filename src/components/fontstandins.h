#pragma once

class QString;

// The windows and the page ask for their fonts by their Windows names. Where such a
// family is not installed (Linux; Wine; a stripped-down Windows) its metric-compatible
// stand-in is put in its place, so that every platform picks the same faces:
//   "Times New Roman" -> Liberation Serif     "Arial"  -> Liberation Sans
//   "Courier New"     -> Liberation Mono      "System", "MS Sans Serif" -> DejaVu Sans
// Where the named family is installed it is used as it is.
void registerFontStandIns();

// The family the design's fonts are made with: the Windows family where it is installed,
// else its stand-in as registered above. Other families are returned as they are.
QString designFamily(const char *family);
