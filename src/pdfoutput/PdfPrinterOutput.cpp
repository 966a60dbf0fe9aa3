/*
 * Chooses the PDF output path: an explicit "OutputFile" from the store when bypass is on,
 * otherwise the document's stem plus ".pdf" in the desktop folder.
 */
#include "pdfoutput/PdfPrinterOutput.h"

#include "platform/Failure.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

#include <filesystem>

std::string PdfPrinterOutput::outputPath(KeyValueStore& store, const std::string& documentPath,
                                         const std::string& desktopFolder) {
    const auto bypass = store.readString(storeKey, "BypassSaveAs");
    // Only the exact string "1" bypasses; a missing value or "0" falls through to the desktop
    // name.
    if (bypass && *bypass == "1") {
        const auto output = store.readString(storeKey, "OutputFile");
        if (!output || output->empty())
            throw Failure("The PDF printer has no output file set (\"OutputFile\" is empty).");
        if (output->front() != '/')
            throw Failure("The PDF printer's output file \"" + *output + "\" is not a full path.");
        if (output->back() == '/')
            throw Failure("The PDF printer's output file \"" + *output + "\" names a folder.");
        return *output;
    }
    std::string stem = platform::toPath(documentPath).stem().string();
    // An empty stem becomes PrintOut, giving PrintOut.pdf in the desktop folder.
    if (stem.empty())
        stem = "PrintOut";
    return (platform::toPath(desktopFolder) / (stem + ".pdf")).string();
}
