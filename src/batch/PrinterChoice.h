#pragma once

#include <optional>
#include <string>
#include <vector>

class PrinterSource;

// The printer of a run, settled before the first file: a name given is looked up among the
// printers that can be used, no name means the system's default printer.
class PrinterChoice {
public:
    // The printer's name as the system spells it. Fails with Failure, in words for the user,
    // when the name is unknown or there is no printer at all.
    static std::string resolve(const std::optional<std::string>& given, PrinterSource& printers);

    // The listed name closest to a mistyped one, when one is close enough to be meant.
    static std::optional<std::string> closestName(const std::string& typed,
                                                  const std::vector<std::string>& names);
};
