#pragma once

#include <string>

class KeyValueStore;

// The built-in PDF printer's choice of output file, made when a job starts: the path in
// "OutputFile" of its store when "BypassSaveAs" is "1", otherwise the document's name with ".pdf"
// in the user's desktop folder.
class PdfPrinterOutput {
public:
    static constexpr const char* printerName = "Veskari PDF Writer";
    static constexpr const char* storeKey = "Software\\Veskari PDF Writer";

    // Fails with Failure when the store names no usable path.
    static std::string outputPath(KeyValueStore& store, const std::string& documentPath,
                                  const std::string& desktopFolder);
};
