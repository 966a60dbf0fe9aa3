/*
 * Answers two questions about a printer through the Windows spooler: its state with reasons, and
 * the current user's jobs on it. The spooler's status bits become the program's states through two
 * static mappings. Each question opens its own printer handle, which closes when the question
 * ends, and runs on a detached thread through withDeadline. So a spooler that hangs fails the
 * caller after the timeout, while the thread is left to finish. An error inside a question comes
 * back as the Failure it threw.
 */
#include "platform/win32/Win32PrintQueue.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <winspool.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// JOB_STATUS_RETAINED, which MinGW-w64's headers lack.
constexpr unsigned long JobStatusRetained = 0x2000;

// GetLastError is read first, before FormatMessageW or anything else can change it. The system
// text is trimmed of trailing line breaks, spaces and periods, so "Access is denied.\r\n" ends the
// message as "Access is denied".
std::string lastError(const std::string& what) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, the number is given instead, as "error 5".
    std::string message = length ? WideText::toUtf8(text, length) : "error " + std::to_string(code);
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return what + ": " + message;
}

// An open printer, closed again at the end of the question.
class PrinterHandle {
public:
    explicit PrinterHandle(const std::string& name) {
        std::wstring wide = WideText::fromUtf8(name);
        // Only use access is asked for, which lets status and jobs be read without administering
        // the printer.
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(wide.data(), &m_handle, &defaults))
            throw Failure(lastError("The printer \"" + name + "\" cannot be opened"));
    }
    ~PrinterHandle() { ClosePrinter(m_handle); }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

// Runs a question to the spooler on a thread of its own and waits for it at most `seconds`; a
// question that does not come back in time is left to finish on its own.
template <typename Result, typename Question>
Result withDeadline(double seconds, const std::string& printer, Question question) {
    // The task is shared with the thread, so it outlives this call when the wait gives up; an
    // exception from the question is stored and rethrown by get().
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(question));
    std::future<Result> answer = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    // The message shows the timeout cut to whole seconds: 2.5 appears as "2 seconds".
    if (answer.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready)
        throw Failure("The Windows print spooler did not tell about the printer \"" + printer +
                      "\" within " + std::to_string(static_cast<int>(seconds)) + " seconds");
    return answer.get();
}

std::wstring userName() {
    wchar_t name[256 + 1];
    DWORD size = static_cast<DWORD>(std::size(name));
    // A name that cannot be read gives an empty string, which turns off the user filter in jobs.
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

} // namespace

Win32PrintQueue::Win32PrintQueue(double timeoutSeconds) : m_timeoutSeconds(timeoutSeconds) {}

PrintQueue::Printer Win32PrintQueue::printerFromStatus(unsigned long status,
                                                       unsigned long attributes) {
    struct Bit {
        unsigned long bit;
        const char* reason;
    };
    static const Bit reasons[] = {
        {PRINTER_STATUS_PAUSED, "paused"},
        {PRINTER_STATUS_ERROR, "other-error"},
        {PRINTER_STATUS_PENDING_DELETION, "deleting-report"},
        {PRINTER_STATUS_PAPER_JAM, "media-jam-error"},
        {PRINTER_STATUS_PAPER_OUT, "media-empty-error"},
        {PRINTER_STATUS_MANUAL_FEED, "media-needed-report"},
        {PRINTER_STATUS_PAPER_PROBLEM, "media-problem-error"},
        {PRINTER_STATUS_OFFLINE, "offline-report"},
        {PRINTER_STATUS_OUTPUT_BIN_FULL, "output-area-full-error"},
        {PRINTER_STATUS_NOT_AVAILABLE, "not-available-error"},
        {PRINTER_STATUS_TONER_LOW, "toner-low-warning"},
        {PRINTER_STATUS_NO_TONER, "toner-empty-error"},
        {PRINTER_STATUS_PAGE_PUNT, "page-punt-warning"},
        {PRINTER_STATUS_USER_INTERVENTION, "user-intervention-error"},
        {PRINTER_STATUS_OUT_OF_MEMORY, "out-of-memory-error"},
        {PRINTER_STATUS_DOOR_OPEN, "door-open-error"},
        {PRINTER_STATUS_SERVER_UNKNOWN, "server-unknown-error"},
        {PRINTER_STATUS_POWER_SAVE, "power-save-report"},
    };
    // Each status bit in the table adds its reason in table order. The work-offline attribute adds
    // "offline-report" again even when the status bit already did. Status PAUSED | PAPER_OUT gives
    // "paused" and "media-empty-error", with state Stopped.
    Printer printer;
    for (const Bit& bit : reasons)
        if (status & bit.bit)
            printer.reasons.emplace_back(bit.reason);
    if (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE)
        printer.reasons.emplace_back("offline-report");
    const unsigned long busy = PRINTER_STATUS_PRINTING | PRINTER_STATUS_PROCESSING |
                               PRINTER_STATUS_BUSY | PRINTER_STATUS_IO_ACTIVE |
                               PRINTER_STATUS_WAITING | PRINTER_STATUS_INITIALIZING |
                               PRINTER_STATUS_WARMING_UP;
    // Paused wins over busy: a paused printer that is also printing is Stopped.
    printer.state = (status & PRINTER_STATUS_PAUSED) ? PrinterState::Stopped
                    : (status & busy)                ? PrinterState::Processing
                                                     : PrinterState::Idle;
    // Only a pending deletion stops the printer from accepting jobs; errors and pauses do not.
    printer.acceptingJobs = !(status & PRINTER_STATUS_PENDING_DELETION);
    return printer;
}

// Tests run from canceled down to pending and the first match wins, so PRINTING | ERROR is Stopped
// and DELETING | PRINTED is Canceled. Retained jobs count as completed.
PrintQueue::JobState Win32PrintQueue::jobStateFromStatus(unsigned long status) {
    if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED))
        return JobState::Canceled;
    if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE | JobStatusRetained))
        return JobState::Completed;
    if (status & (JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT |
                  JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION))
        return JobState::Stopped;
    if (status & JOB_STATUS_PAUSED)
        return JobState::Held;
    if (status & (JOB_STATUS_PRINTING | JOB_STATUS_SPOOLING))
        return JobState::Processing;
    return JobState::Pending;
}

PrintQueue::Printer Win32PrintQueue::printer(const std::string& name) {
    return withDeadline<Printer>(m_timeoutSeconds, name, [name] {
        PrinterHandle handle(name);
        DWORD needed = 0;
        // The first call only asks for the size. When it reports none, the buffer falls back to
        // the bare structure size and the second call decides.
        GetPrinterW(handle.get(), 2, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed ? needed : sizeof(PRINTER_INFO_2W));
        if (!GetPrinterW(handle.get(), 2, buffer.data(), static_cast<DWORD>(buffer.size()),
                         &needed))
            throw Failure(lastError("The state of the printer \"" + name + "\" cannot be read"));
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        return printerFromStatus(info->Status, info->Attributes);
    });
}

std::vector<PrintQueue::Job> Win32PrintQueue::jobs(const std::string& name) {
    return withDeadline<std::vector<Job>>(m_timeoutSeconds, name, [name] {
        PrinterHandle handle(name);
        const std::wstring user = userName();
        DWORD needed = 0;
        DWORD returned = 0;
        std::vector<BYTE> buffer(4096);
        // The error code is cleared so that a failure which sets none can be told apart below.
        SetLastError(ERROR_SUCCESS);
        while (!EnumJobsW(handle.get(), 0, 0xFFFFFFFF, 1, buffer.data(),
                          static_cast<DWORD>(buffer.size()), &needed, &returned)) {
            // A spooler that keeps no job list (Wine's) fails without a reason and needs
            // nothing: it holds no job to wait for.
            if (GetLastError() == ERROR_SUCCESS && needed == 0)
                return std::vector<Job>{};
            // The buffer grows only when the spooler asks for more than it has; any other failure,
            // or a size that would not grow it, throws.
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())
                throw Failure(
                    lastError("The jobs of the printer \"" + name + "\" cannot be listed"));
            buffer.resize(needed);
        }
        const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
        std::vector<Job> jobs;
        jobs.reserve(returned);
        for (DWORD i = 0; i < returned; ++i) {
            // Jobs of other users are skipped by a case-insensitive ordinal compare. A job without
            // a user name is kept, and so is every job when the current user is unknown.
            if (!user.empty() && info[i].pUserName &&
                CompareStringOrdinal(info[i].pUserName, -1, user.c_str(), -1, TRUE) != CSTR_EQUAL)
                continue;
            // A job without a document name gets an empty one.
            jobs.push_back(Job{static_cast<int>(info[i].JobId), jobStateFromStatus(info[i].Status),
                               info[i].pDocument ? WideText::toUtf8(info[i].pDocument) : ""});
        }
        return jobs;
    });
}

namespace platform {

// The default timeout of 10 seconds applies.
std::unique_ptr<PrintQueue> createPrintQueue() {
    return std::make_unique<Win32PrintQueue>();
}

} // namespace platform
