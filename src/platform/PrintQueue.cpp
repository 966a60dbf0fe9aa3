/*
 * Turns printer and job states into fixed lower-case words for messages; each name is a string
 * literal, so a caller may keep the pointer.
 */
#include "platform/PrintQueue.h"

const char* PrintQueue::stateName(PrinterState state) {
    switch (state) {
    case PrinterState::Idle:
        return "idle";
    case PrinterState::Processing:
        return "processing";
    case PrinterState::Stopped:
        return "stopped";
    }
    // Only a value outside the enumerators reaches here, such as one cast from an integer.
    return "unknown";
}

const char* PrintQueue::stateName(JobState state) {
    switch (state) {
    case JobState::Pending:
        return "pending";
    case JobState::Held:
        return "held";
    case JobState::Processing:
        return "processing";
    case JobState::Stopped:
        return "stopped";
    case JobState::Canceled:
        return "canceled";
    case JobState::Aborted:
        return "aborted";
    case JobState::Completed:
        return "completed";
    }
    return "unknown";
}
