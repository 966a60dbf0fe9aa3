#pragma once

// The PDF printer's device name, compared exactly and case-sensitively with printer names.
inline constexpr const char* PdfPrinterName = "Veskari PDF Writer";
