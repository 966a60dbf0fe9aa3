#pragma once

#include "common/ErrorReportSink.h"

#include <string>

// What a print run needs of the program that hosts it: the main window (message boxes, progress
// bar, printer and pause lists) or the unattended command (standard error, its arguments).
class PrintRunHost : public ErrorReportSink {
public:
    // The print list, read at the moment of use. entryText fails when there is no such entry.
    virtual int entryCount() = 0;
    virtual std::string entryText(int position) = 0; // 1-based
    // An entry read ahead of its file (the run looks at every path before the first file); not
    // a step of that file. As entryText unless the host tells the two apart.
    virtual std::string entryTextAhead(int position) { return entryText(position); }
    // The printer as chosen, and the pause item: a digit followed by " seconds".
    virtual std::string printerText() = 0;
    virtual std::string pauseText() = 0;

    virtual void setProgressValue(double value) = 0; // 0 to 100
    virtual void setProgressText(const std::string& text) = 0;
    virtual void setBusy(bool busy) = 0;

    // A message with an OK button, and a question answered Yes (true) or No.
    virtual void showMessage(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& text) = 0;

    // Gives the message loop one turn, and repaints the window at once.
    virtual void yield() = 0;
    virtual void repaint() = 0;

    // Lets the user confirm the folder for the run's PDF files; returns when that is done, with
    // the folder in `pdfOutputFolder`.
    virtual void showPdfFolderWindow(std::string& pdfOutputFolder) = 0;

    // The steps of the `position`th file are over (its instance has quit); the pause after it
    // follows.
    virtual void fileFinished(int /*position*/) {}
    // The printer stalled on the `position`th file's print (`printerText` names the printer, its
    // state and its reasons); when `runStops`, no further file is printed.
    virtual void printerStalled(int /*position*/, const std::string& /*printerText*/,
                                bool /*runStops*/) {}
};
