/*
 * Answers PrintQueue's two questions from the CUPS scheduler over IPP. Each call opens a new
 * connection with the timeout, sends one request and checks libcups's last status. It then copies
 * the reply into plain structs. The unique_ptr deleters release the connection and the reply on
 * every path, including when Failure is thrown.
 */
#include "platform/posix/CupsPrintQueue.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Response = std::unique_ptr<ipp_t, IppDelete>;

// A request that has waited past the connection's timeout is given up.
int giveUp(http_t*, void*) {
    // Returning 0 tells libcups to stop waiting, so a silent scheduler ends the request after the
    // timeout instead of blocking.
    return 0;
}

Connection connect(double timeoutSeconds) {
    // The connect deadline is in milliseconds: the default 10 seconds gives 10000.
    const int milliseconds = static_cast<int>(timeoutSeconds * 1000);
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 milliseconds, nullptr));
    if (!http)
        throw Failure(std::string("The print system (CUPS) does not answer: ") +
                      cupsLastErrorString());
    // httpConnect2's deadline covers only the connecting; this one covers each later wait on the
    // connection.
    httpSetTimeout(http.get(), timeoutSeconds, giveUp, nullptr);
    return http;
}

bool failed() {
    // Status codes up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones, so any code above
    // it is a failure.
    return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

std::string lastError(const std::string& printer) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return "The printer \"" + printer + "\" does not exist.";
    return "The print system (CUPS) could not tell about the printer \"" + printer +
           "\": " + cupsLastErrorString();
}

PrintQueue::JobState jobState(ipp_jstate_t state) {
    switch (state) {
    case IPP_JSTATE_PENDING:
        return PrintQueue::JobState::Pending;
    case IPP_JSTATE_HELD:
        return PrintQueue::JobState::Held;
    case IPP_JSTATE_PROCESSING:
        return PrintQueue::JobState::Processing;
    case IPP_JSTATE_STOPPED:
        return PrintQueue::JobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return PrintQueue::JobState::Canceled;
    case IPP_JSTATE_ABORTED:
        return PrintQueue::JobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return PrintQueue::JobState::Completed;
    }
    // Only a value outside libcups's job states reaches here; it is read as Pending.
    return PrintQueue::JobState::Pending;
}

} // namespace

CupsPrintQueue::CupsPrintQueue(double timeoutSeconds) : m_timeoutSeconds(timeoutSeconds) {}

PrintQueue::Printer CupsPrintQueue::printer(const std::string& name) {
    const Connection http = connect(m_timeoutSeconds);
    char uri[HTTP_MAX_URI];
    // HTTP_URI_CODING_ALL percent-encodes the name, so a printer name with spaces stays one path
    // segment.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Asks only for the four attributes read below.
    static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                         "printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the reply is owned here. The reply is null
    // when no answer came.
    const Response response(cupsDoRequest(http.get(), request, "/"));
    if (!response || failed())
        throw Failure(lastError(name));

    Printer printer;
    // Each attribute is optional: a missing one keeps Printer's default, Idle and accepting jobs.
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
        const int value = ippGetInteger(state, 0);
        printer.state = value == IPP_PSTATE_STOPPED      ? PrinterState::Stopped
                        : value == IPP_PSTATE_PROCESSING ? PrinterState::Processing
                                                         : PrinterState::Idle;
    }
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        printer.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
    if (ipp_attribute_t* reasons =
            ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const char* reason = ippGetString(reasons, i, nullptr);
            // CUPS sends "none" when no reason applies; dropping it leaves an empty list when all
            // is well.
            if (reason && std::string(reason) != "none")
                printer.reasons.emplace_back(reason);
        }
    }
    if (ipp_attribute_t* message =
            ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(message, 0, nullptr))
            printer.message = text;
    return printer;
}

std::vector<PrintQueue::Job> CupsPrintQueue::jobs(const std::string& name) {
    const Connection http = connect(m_timeoutSeconds);
    cups_job_t* found = nullptr;
    // The 1 limits the list to this user's jobs. CUPS_WHICHJOBS_ALL includes the finished and
    // canceled jobs the scheduler still keeps.
    const int count = cupsGetJobs2(http.get(), &found, name.c_str(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0 || failed()) {
        // A negative count is clamped to zero before whatever array came back is freed.
        cupsFreeJobs(std::max(count, 0), found);
        throw Failure(lastError(name));
    }
    std::vector<Job> jobs;
    jobs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        jobs.push_back(
            Job{found[i].id, jobState(found[i].state), found[i].title ? found[i].title : ""});
    cupsFreeJobs(count, found);
    // Sorting by ascending id gives the oldest-first order that PrintQueue promises.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
}

namespace platform {

// Uses the default timeout of ten seconds.
std::unique_ptr<PrintQueue> createPrintQueue() {
    return std::make_unique<CupsPrintQueue>();
}

} // namespace platform
