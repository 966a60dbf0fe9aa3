/*
 * Tests the Windows print queue in two halves. Table-driven cases feed raw spooler printer status
 * and attribute bits to Win32PrintQueue::printerFromStatus, and job status bits to
 * jobStateFromStatus. They check the state, the accepting flag and the reason keywords each one
 * yields, without touching a real printer. The remaining tests go through the spooler itself. A
 * printer name that does not exist must throw a Failure naming it, and every printer the spooler
 * enumerates must answer both the printer and the jobs query without throwing.
 */
#include "platform/win32/Win32PrintQueue.h"
#include "platform/Failure.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using JobState = PrintQueue::JobState;
using PrinterState = PrintQueue::PrinterState;

struct PrinterCase {
    const char* name;
    unsigned long status;
    unsigned long attributes;
    PrinterState state;
    bool accepting;
    std::vector<std::string> reasons;
    // Lets gtest print a failing case by its name instead of as raw bytes.
    friend void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.name; }
};

class Win32PrinterStatusTest : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(Win32PrinterStatusTest, SpoolerStatusBecomesStateAndReasons) {
    const PrinterCase& c = GetParam();
    const PrintQueue::Printer printer = Win32PrintQueue::printerFromStatus(c.status, c.attributes);
    EXPECT_EQ(printer.state, c.state);
    EXPECT_EQ(printer.acceptingJobs, c.accepting);
    EXPECT_EQ(printer.reasons, c.reasons);
}

// Notable rows: a paused printer is Stopped yet still accepts jobs, and paper out while printing
// stays Processing. A jam or offline leaves the state Idle with only a reason, and the
// work-offline attribute gives the same reason as the offline status bit. Pending deletion is the
// only case that refuses jobs. The last argument names each instantiation after its case, e.g.
// Table/Win32PrinterStatusTest.SpoolerStatusBecomesStateAndReasons/Paused.
INSTANTIATE_TEST_SUITE_P(
    Table, Win32PrinterStatusTest,
    ::testing::Values(
        PrinterCase{"Ready", 0, 0, PrinterState::Idle, true, {}},
        PrinterCase{"Printing", PRINTER_STATUS_PRINTING, 0, PrinterState::Processing, true, {}},
        PrinterCase{"Paused", PRINTER_STATUS_PAUSED, 0, PrinterState::Stopped, true, {"paused"}},
        PrinterCase{"OutOfPaperWhilePrinting",
                    PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PRINTING,
                    0,
                    PrinterState::Processing,
                    true,
                    {"media-empty-error"}},
        PrinterCase{
            "Jammed", PRINTER_STATUS_PAPER_JAM, 0, PrinterState::Idle, true, {"media-jam-error"}},
        PrinterCase{
            "Offline", PRINTER_STATUS_OFFLINE, 0, PrinterState::Idle, true, {"offline-report"}},
        PrinterCase{"UsedOffline",
                    0,
                    PRINTER_ATTRIBUTE_WORK_OFFLINE,
                    PrinterState::Idle,
                    true,
                    {"offline-report"}},
        PrinterCase{"BeingDeleted",
                    PRINTER_STATUS_PENDING_DELETION,
                    0,
                    PrinterState::Idle,
                    false,
                    {"deleting-report"}},
        PrinterCase{"TonerLow",
                    PRINTER_STATUS_TONER_LOW,
                    0,
                    PrinterState::Idle,
                    true,
                    {"toner-low-warning"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Where several bits are set, the table shows which one wins: error over printing gives Stopped,
// complete over printing gives Completed, and deleting over printing gives Canceled; no bits at
// all gives Pending.
TEST(Win32JobStatusTest, SpoolerJobStatusBecomesItsState) {
    const std::vector<std::pair<unsigned long, JobState>> table = {
        {0, JobState::Pending},
        {JOB_STATUS_SPOOLING, JobState::Processing},
        {JOB_STATUS_PRINTING, JobState::Processing},
        {JOB_STATUS_PAUSED, JobState::Held},
        {JOB_STATUS_ERROR | JOB_STATUS_PRINTING, JobState::Stopped},
        {JOB_STATUS_PAPEROUT, JobState::Stopped},
        {JOB_STATUS_OFFLINE, JobState::Stopped},
        {JOB_STATUS_PRINTED, JobState::Completed},
        {JOB_STATUS_COMPLETE | JOB_STATUS_PRINTING, JobState::Completed},
        {JOB_STATUS_DELETING | JOB_STATUS_PRINTING, JobState::Canceled},
    };
    // std::hex prints a failing status in hex, so it can be matched against the JOB_STATUS bits.
    for (const auto& [status, state] : table)
        EXPECT_EQ(Win32PrintQueue::jobStateFromStatus(status), state) << std::hex << status;
}

// The message must quote the name and then say "cannot be opened"; jobs must fail the same way for
// the same name.
TEST(Win32PrintQueueTest, APrinterThatIsNotThereFailsWithWhy) {
    Win32PrintQueue queue;
    try {
        queue.printer("Tandorel No Such Printer");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("\"Tandorel No Such Printer\" cannot be opened"),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_THROW(queue.jobs("Tandorel No Such Printer"), Failure);
}

// Every printer the spooler lists answers both questions.
TEST(Win32PrintQueueTest, EveryInstalledPrinterTellsItsStateAndJobs) {
    // This first call passes no buffer only to learn the size in needed, so its failure is
    // expected and ignored.
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
    // At least one byte, so data() is valid even when needed is zero.
    std::vector<BYTE> buffer(std::max<DWORD>(needed, 1));
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                              buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count));
    if (count == 0)
        GTEST_SKIP() << "the spooler lists no printer";
    // The level 4 records sit at the start of the buffer and their name pointers point into the
    // same buffer, so the buffer must outlive the loop.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    Win32PrintQueue queue;
    for (DWORD i = 0; i < count; ++i) {
        const std::string name = WideText::toUtf8(info[i].pPrinterName);
        const PrintQueue::Printer printer = queue.printer(name);
        const std::vector<PrintQueue::Job> jobs = queue.jobs(name);
        std::string reasons;
        for (const std::string& reason : printer.reasons)
            reasons += " " + reason;
        // The results are printed rather than compared, since installed printers differ between
        // machines; the test fails only if a query throws.
        std::printf("printer \"%s\": %s,%s accepting jobs, reasons:%s; %zu jobs of this user\n",
                    name.c_str(), PrintQueue::stateName(printer.state),
                    printer.acceptingJobs ? "" : " not", reasons.c_str(), jobs.size());
    }
}

} // namespace
