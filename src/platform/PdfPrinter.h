#pragma once

// The PDF printer the print run writes PDF files with. On Windows it is installed in the system
// like any other printer; elsewhere the program brings it along.
inline constexpr const char* PdfPrinterName = "Veskari PDF Writer";

// Where the PDF printer keeps its settings ("OutputFile", "BypassSaveAs"): "Software\" followed
// by its name, under the current user's hive (see KeyValueStore).
inline constexpr const char* PdfPrinterStoreKey = "Software\\Veskari PDF Writer";
